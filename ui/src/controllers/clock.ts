import { useEffect, useState } from 'react';

/** The source of "now" for controllers, so tests can drive time. */
export interface Clock {
  now(): number;
}

export const systemClock: Clock = { now: () => Date.now() };

/**
 * The current time, re-read every `intervalMs` while `active`. Only the
 * component that shows a ticking figure uses this, so a running timer does not
 * re-render the whole frame each second.
 */
export function useTickingNow(clock: Clock, active: boolean, intervalMs = 1000): number {
  const [now, setNow] = useState(() => clock.now());
  useEffect(() => {
    if (!active) return;
    setNow(clock.now());
    const timer = setInterval(() => setNow(clock.now()), intervalMs);
    return () => clearInterval(timer);
  }, [clock, active, intervalMs]);
  return active ? now : clock.now();
}
