import { StrictMode, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';

type HostBridge = { invoke(name: string, args?: Record<string, unknown>): Promise<unknown> };

function hostBridge(): HostBridge | undefined {
  return (window as unknown as { __WENDMOOR_HOST__?: HostBridge }).__WENDMOOR_HOST__;
}

function FirstPage() {
  const [status, setStatus] = useState('Loading…');
  const [result, setResult] = useState<string | null>(null);

  useEffect(() => {
    const bridge = hostBridge();
    if (!bridge) {
      setStatus('Running in a browser: no host commands.');
      return;
    }
    bridge.invoke('load_primary_document', {}).then(
      (value) => {
        setStatus('load_primary_document answered:');
        setResult(JSON.stringify(value, null, 2));
      },
      (error: unknown) => setStatus(`load_primary_document failed: ${String(error)}`),
    );
  }, []);

  return (
    <main>
      <h1>Wendmoor</h1>
      <p data-testid="status">{status}</p>
      {result !== null && <pre data-testid="result">{result}</pre>}
    </main>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <FirstPage />
  </StrictMode>,
);
