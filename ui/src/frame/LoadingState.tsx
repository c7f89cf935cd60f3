import { Leaf } from 'lucide-react';

export function LoadingState({ text }: { text: string }) {
  return (
    <div className="state-panel" role="status">
      <Leaf size={28} aria-hidden />
      <p>{text}</p>
    </div>
  );
}
