// Writing the whole document 250 ms after the last change of a burst, one
// save at a time, always naming the revision believed to be stored so that a
// file changed by another program is never overwritten silently.

import { createEnvelope, type DocumentEnvelope } from '@core/envelope';
import type { StorageAdapter } from './adapter';
import { SaveQueue } from './saveQueue';
import { STORAGE_UNAVAILABLE, isRevisionConflict, isStorageFull } from './saveErrors';
import type { StorageStore } from './storageState';

export const AUTOSAVE_DELAY_MS = 250;

export interface AutosaveOptions {
  adapter: Pick<StorageAdapter, 'save'>;
  store: StorageStore;
  /** False while the data in memory is a placeholder or the client is gone. */
  canSave: () => boolean;
  /** A document was written. */
  onSaved?: (envelope: DocumentEnvelope) => void;
  /** A save met a newer file; true when it merged and saved instead, inside the queue. */
  onConflict?: () => Promise<boolean>;
}

export class Autosave {
  private readonly adapter: AutosaveOptions['adapter'];
  private readonly store: StorageStore;
  private readonly canSave: () => boolean;
  private readonly queue = new SaveQueue();
  /** The revision believed to be stored; sent as the expected revision. */
  private revision: string | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  /** Saves queued or running; while any remain, a success does not yet mean "saved". */
  private savesInFlight = 0;

  constructor(options: AutosaveOptions) {
    this.adapter = options.adapter;
    this.store = options.store;
    this.canSave = options.canSave;
    this.onSaved = options.onSaved;
    this.onConflict = options.onConflict;
  }

  private readonly onSaved: AutosaveOptions['onSaved'];
  private readonly onConflict: AutosaveOptions['onConflict'];

  /** The revision believed to be stored. */
  get storedRevision(): string | null {
    return this.revision;
  }

  /** The data on disk now carries this revision (loaded, adopted, moved or deleted). */
  setRevision(revision: string | null): void {
    this.revision = revision;
  }

  get scheduled(): boolean {
    return this.timer !== null;
  }

  /** A save is waiting for its timer, queued or running. */
  get pending(): boolean {
    return this.timer !== null || this.savesInFlight > 0;
  }

  schedule(): void {
    if (!this.canSave()) return;
    this.cancel();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.startSave(false);
    }, AUTOSAVE_DELAY_MS);
    if (this.store.getSnapshot().saveState !== 'loading') this.store.update({ saveState: 'loading' });
  }

  cancel(): void {
    if (this.timer === null) return;
    clearTimeout(this.timer);
    this.timer = null;
  }

  /** A save now, instead of the timer's; refused for data that never loaded. */
  saveNow(force: boolean): Promise<void> {
    // Data that never loaded is a placeholder; writing it would replace the user's file.
    if (!this.canSave()) return Promise.reject(new Error(STORAGE_UNAVAILABLE));
    this.cancel();
    return this.save(force);
  }

  /** Writes a pending change now and waits until every save has settled; never rejects. */
  async flush(): Promise<void> {
    if (this.timer !== null) {
      this.cancel();
      this.startSave(false);
    }
    await this.queue.settled();
  }

  /** Resolves once every save queued so far has settled; a waiting timer stays. */
  settled(): Promise<void> {
    return this.queue.settled();
  }

  /** Drops a waiting save and waits for the running ones: nothing of the old data lands after this. */
  async stop(): Promise<void> {
    this.cancel();
    await this.queue.settled();
  }

  /** Runs a task in the save queue, so that no save runs beside it. */
  exclusive<T>(task: () => Promise<T>): Promise<T> {
    return this.queue.run(task);
  }

  private startSave(force: boolean): void {
    this.save(force).catch(() => {
      /* visible in saveState */
    });
  }

  private save(force: boolean): Promise<void> {
    const envelope = createEnvelope(this.store.getSnapshot().completeData, 'primary');
    this.savesInFlight += 1;
    this.store.update({ saveState: 'loading' });
    return this.queue.run(async () => {
      try {
        // Read only now: the save before this one may have stored a new revision.
        await this.adapter.save(envelope, this.revision, force);
      } catch (error) {
        const merged = !force && isRevisionConflict(error) && this.onConflict !== undefined && (await this.onConflict().catch(() => false));
        this.savesInFlight -= 1;
        if (merged) {
          this.store.update({ saveConflict: false, storageFull: false, saveState: this.pending ? 'loading' : 'saved' });
          return;
        }
        this.store.update({ saveConflict: isRevisionConflict(error), storageFull: isStorageFull(error), saveState: 'error' });
        throw error;
      }
      this.savesInFlight -= 1;
      this.revision = envelope.revision;
      this.onSaved?.(envelope);
      // A change made while this save ran is not on disk yet.
      this.store.update({ saveConflict: false, storageFull: false, saveState: this.pending ? 'loading' : 'saved' });
    });
  }
}

