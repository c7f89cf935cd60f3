import { createRoot } from 'react-dom/client';
import '../assets/styles/index.css';
import { Root } from './frame/Root';
import { startInterface } from './startup';

async function start() {
  const controllers = await startInterface();
  createRoot(document.getElementById('root')!).render(<Root controllers={controllers} />);
}

void start();
