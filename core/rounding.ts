// Figures shown to the user round exact halves upward, unlike toFixed, which
// works on the binary value and turns 1.25 into "1.2" or "1.3" by accident.

/** Nearest integer, an exact half upward. */
export function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

/**
 * Minutes as hours with exactly one decimal, the tenth rounded half upward:
 * 75 → "1.3", 3 → "0.1", 0 → "0.0".
 */
export function hoursOneDecimal(minutes: number): string {
  // minutes ÷ 6 is the number of tenths of an hour; for whole minutes an exact
  // half is exactly representable, so the rounding is exact too.
  const tenths = roundHalfUp(minutes / 6);
  const sign = tenths < 0 ? '-' : '';
  const abs = Math.abs(tenths);
  return `${sign}${Math.floor(abs / 10)}.${abs % 10}`;
}
