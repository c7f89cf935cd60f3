import { defineConfig } from 'vitest/config';
import { fileURLToPath } from 'node:url';

export default defineConfig({
  resolve: {
    alias: { '@core': fileURLToPath(new URL('./core', import.meta.url)) },
  },
  test: {
    include: ['core/**/*.test.ts', 'ui/**/*.test.{ts,tsx}'],
    environment: 'node',
    // Property tests run for seconds on a busy two-core machine.
    testTimeout: 20_000,
  },
});
