// The focus chart plots minutes but labels its value axis in hours: a
// 12-week chart in minutes reads "3600", which nobody reads as 60 hours.

const STEPS_IN_HOURS = [0.5, 1, 2, 3, 4, 5, 10, 15, 20, 25, 50, 100, 200, 500];

/** Tick positions in minutes, at whole or half hours, at most five ticks from 0 up to at least `maxMinutes`. */
export function hourTicks(maxMinutes: number): number[] {
  const hours = Math.max(maxMinutes, 1) / 60;
  const step = STEPS_IN_HOURS.find((s) => Math.ceil(hours / s) <= 4) ?? Math.ceil(hours / 4);
  const count = Math.max(1, Math.ceil(hours / step));
  return Array.from({ length: count + 1 }, (_, i) => Math.round(i * step * 60));
}

/** A tick's label: the hours without unit, "0.5" or "12". */
export function hourTickLabel(minutes: number): string {
  const hours = minutes / 60;
  return Number.isInteger(hours) ? String(hours) : hours.toFixed(1);
}
