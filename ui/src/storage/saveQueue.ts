// Runs tasks one after another: each starts once the previous one has
// settled, whatever its outcome.

export class SaveQueue {
  // The tail never rejects, so a failed task does not stop the ones behind it.
  private tail: Promise<void> = Promise.resolve();

  run<T>(task: () => Promise<T>): Promise<T> {
    const result = this.tail.then(task);
    this.tail = result.then(
      () => undefined,
      () => undefined,
    );
    return result;
  }

  /** Resolves once every task queued so far, and any queued while waiting, has settled. */
  async settled(): Promise<void> {
    let tail: Promise<void>;
    do {
      tail = this.tail;
      await tail;
    } while (tail !== this.tail);
  }
}
