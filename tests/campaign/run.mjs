// The fault campaign: kills of the real app during saves, two writers in one
// folder, the page's serialiser against the host's writer, malformed save
// parts at the bridge. CI-sized by default; `--full` for the full size.
//   node tests/campaign/run.mjs [--full] [--seed N] [--only name,name]
// The real-app parts need a display: run under xvfb-run.
import { CampaignFailure } from './lib.mjs';

const argument = (name) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : undefined;
};
const full = process.argv.includes('--full');
// The same documents and kill delays every run unless another seed is asked for.
const seed = Number(argument('--seed') ?? 20261215);
const only = argument('--only')?.split(',');

const parts = {
  kills: {
    module: './kills.mjs',
    ci: { kills: { small: 4, large: 2 }, webProcessKills: 1 },
    full: { kills: { small: 50, large: 40 }, webProcessKills: 6 },
  },
  writers: { module: './writers.mjs', ci: { seconds: 15 }, full: { seconds: 60 } },
  serialiser: { module: './serialiser.mjs', ci: { documents: 40 }, full: { documents: 3000 } },
};

console.log(`campaign seed ${seed}${full ? ' (full size)' : ''}`);
for (const [name, part] of Object.entries(parts)) {
  if (only && !only.includes(name)) continue;
  const { run } = await import(part.module);
  const started = Date.now();
  try {
    const tally = await run({ seed, ...(full ? part.full : part.ci) });
    console.log(`-- ${name}: ${JSON.stringify(tally)} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } catch (error) {
    console.error(`-- ${name} FAILED with seed ${seed}; repeat with: node tests/campaign/run.mjs --seed ${seed} --only ${name}`);
    if (!(error instanceof CampaignFailure)) console.error(error);
    else console.error(error.message);
    process.exit(1);
  }
}
console.log('campaign passed');
