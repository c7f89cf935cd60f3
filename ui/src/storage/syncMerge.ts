// A data folder shared by two machines through a sync engine: changes that
// arrive from the other machine are taken in place, merged record by record
// with the changes made here, and the engine's conflict copies are merged and
// set aside. Everything runs in the save queue, never beside a save.

import type { CompleteData, DocumentEnvelope } from '@core/envelope';
import { createEnvelope, parseEnvelope } from '@core/envelope';
import { deepEqual, flipDecision, mergeAppData, mergeThreeWay, type MergeDecision, type MergeResult } from '@core/merge';
import type { AppData } from '@core/records';
import type { StorageAdapter } from './adapter';
import type { Autosave } from './autosave';
import { isRevisionConflict } from './saveErrors';
import type { StorageStore } from './storageState';

export type { MergeDecision } from '@core/merge';

/** What the folder watch reports: a revision another program wrote, conflict copies that appeared. */
export interface FolderChange {
  revision: string | null;
  conflictCopies: string[];
}

export interface ConflictCopy {
  name: string;
  /** The copy's text when it passed the document checks. */
  documentText?: string;
  error?: string;
}

/** The sync engine's conflict copies; only the host has a data folder to find them in. */
export interface ConflictCopyOperations {
  readConflictCopies(): Promise<ConflictCopy[]>;
  setAsideConflictCopy(name: string): Promise<void>;
}

export type SyncNotice =
  | { kind: 'updated' }
  | { kind: 'merged'; decisions: number }
  | { kind: 'copy-merged'; decisions: number }
  | { kind: 'copy-invalid'; name: string };

export function hasConflictCopyOperations(adapter: object): adapter is ConflictCopyOperations {
  const maybe = adapter as Partial<ConflictCopyOperations>;
  return typeof maybe.readConflictCopies === 'function' && typeof maybe.setAsideConflictCopy === 'function';
}

// Documents this window loaded or saved, oldest first: the history a copy of
// unknown origin is merged against.
const HISTORY_KEPT = 20;
// A save that keeps meeting newer files gives up and shows the conflict screen.
const MERGE_ATTEMPTS = 3;

export interface SyncMergeOptions {
  adapter: Pick<StorageAdapter, 'load' | 'save'>;
  store: StorageStore;
  autosave: Autosave;
  copies?: ConflictCopyOperations | null;
}

export class SyncMerge {
  private readonly adapter: SyncMergeOptions['adapter'];
  private readonly store: StorageStore;
  private readonly autosave: Autosave;
  private readonly copies: ConflictCopyOperations | null;
  /** The document as last loaded or saved: the base of a three-way merge. */
  private base: AppData | null = null;
  private baseSavedAt = '';
  private history: AppData[] = [];
  private readonly reportedCopies = new Set<string>();

  constructor(options: SyncMergeOptions) {
    this.adapter = options.adapter;
    this.store = options.store;
    this.autosave = options.autosave;
    this.copies = options.copies ?? null;
  }

  /** The document on disk is now this one (loaded, saved, adopted). */
  noteStored(envelope: Pick<DocumentEnvelope, 'data' | 'savedAt'> | null): void {
    if (envelope === null) return;
    this.base = envelope.data.appData;
    this.baseSavedAt = envelope.savedAt;
    if (this.history.at(-1) !== this.base) this.history = [...this.history, this.base].slice(-HISTORY_KEPT);
  }

  /**
   * A save met a newer file: merge it with what is here and save the merge.
   * Runs inside the save queue. False when the file cannot be merged (it does
   * not load, or it keeps changing), which leaves the conflict screen.
   */
  async resolveConflict(): Promise<boolean> {
    for (let attempt = 0; attempt < MERGE_ATTEMPTS; attempt++) {
      const disk = await this.loadDisk();
      if (disk === null) return false;
      const result = this.mergeDisk(disk);
      const envelope = createEnvelope(this.store.getSnapshot().completeData, 'primary');
      try {
        await this.adapter.save(envelope, disk.revision, false);
      } catch (error) {
        if (isRevisionConflict(error)) continue;
        throw error;
      }
      this.stored(envelope);
      this.tell({ kind: 'merged', decisions: result.decisions.length });
      return true;
    }
    return false;
  }

  /**
   * Settles when the start-up load has finished. A change the host reports
   * before then (the file changed while the page was loading) waits for it,
   * so that the load never lands on top of the newer file.
   */
  ready: Promise<void> = Promise.resolve();

  /** The host saw the data folder change; handled in the save queue. */
  async folderChanged(change: FolderChange): Promise<void> {
    await this.ready;
    const { loaded, storageError } = this.store.getSnapshot();
    // Data that never loaded is a placeholder: nothing to merge into.
    if (!loaded || storageError !== '') return;
    return this.autosave.exclusive(async () => {
      if (change.revision !== null && change.revision !== this.autosave.storedRevision) await this.takeDiskChange();
      if (change.conflictCopies.length > 0) await this.mergeConflictCopies();
    });
  }

  /** Copies left by the engine while the program was not running. */
  checkConflictCopies(): Promise<void> {
    if (this.copies === null) return Promise.resolve();
    return this.autosave.exclusive(() => this.mergeConflictCopies());
  }

  /** Takes the value a merge set aside, in place of the one it kept. */
  flip(index: number): void {
    const { mergeDecisions, completeData } = this.store.getSnapshot();
    const decision = mergeDecisions[index];
    if (decision === undefined) return;
    const flipped = flipDecision(completeData.appData, decision);
    const rest = mergeDecisions.slice();
    if (flipped === null) {
      rest.splice(index, 1);
      this.store.update({ mergeDecisions: rest });
      return;
    }
    rest[index] = flipped.decision;
    this.store.update({ completeData: { ...completeData, appData: flipped.appData }, mergeDecisions: rest });
    this.autosave.schedule();
  }

  dismissNotice(): void {
    this.store.update({ syncNotice: null });
  }

  private async loadDisk(): Promise<DocumentEnvelope | null> {
    try {
      return (await this.adapter.load()).document;
    } catch {
      // A file that does not load (broken, a newer format) is not merged.
      return null;
    }
  }

  private hasLocalChange(current: CompleteData): boolean {
    if (this.autosave.scheduled || this.store.getSnapshot().saveState === 'error') return true;
    return this.base !== null && current.appData !== this.base && !deepEqual(current.appData, this.base);
  }

  // One replacement of the document: what is here merged with the file on disk.
  private mergeDisk(disk: DocumentEnvelope): MergeResult {
    const current = this.store.getSnapshot().completeData;
    const result =
      this.base === null
        ? mergeAppData(current.appData, disk.data.appData, { ancestors: [] })
        : mergeThreeWay(this.base, current.appData, disk.data.appData);
    this.replace({ ...current, appData: result.appData }, result.decisions);
    // The merge holds the disk's document: it is the base from now on.
    this.stored(disk);
    return result;
  }

  private async takeDiskChange(): Promise<void> {
    const disk = await this.loadDisk();
    if (disk === null || disk.revision === this.autosave.storedRevision) return;
    const current = this.store.getSnapshot().completeData;
    if (!this.hasLocalChange(current)) {
      this.replace({ ...current, appData: disk.data.appData }, []);
      this.stored(disk);
      this.store.update({ saveState: 'saved', saveConflict: false });
      this.tell({ kind: 'updated' });
      return;
    }
    const result = this.mergeDisk(disk);
    this.autosave.schedule();
    this.tell({ kind: 'merged', decisions: result.decisions.length });
  }

  private async mergeConflictCopies(): Promise<void> {
    if (this.copies === null) return;
    const copies = await this.copies.readConflictCopies();
    for (const copy of copies) {
      const envelope = parseCopy(copy);
      if (envelope === null) {
        if (!this.reportedCopies.has(copy.name)) this.tell({ kind: 'copy-invalid', name: copy.name });
        this.reportedCopies.add(copy.name);
        continue;
      }
      const current = this.store.getSnapshot().completeData;
      // Neither what this window holds now nor the copy itself is history of
      // the two: the engine may have set aside this machine's own last save.
      const copyData = envelope.data.appData;
      const ancestors = this.history.filter(
        (doc) => doc !== current.appData && !deepEqual(doc, current.appData) && !deepEqual(doc, copyData),
      );
      const result = mergeAppData(current.appData, envelope.data.appData, {
        ancestors,
        otherDeletes: false,
        otherWins: envelope.savedAt > this.baseSavedAt,
      });
      // Nothing new in it (the other machine merged it already): set it aside
      // without a save, so two machines never trade fresh copies of one merge.
      if (result.decisions.length === 0 && deepEqual(result.appData, current.appData)) {
        await this.copies.setAsideConflictCopy(copy.name);
        continue;
      }
      this.replace({ ...current, appData: result.appData }, result.decisions);
      if (!(await this.saveMerged())) return;
      await this.copies.setAsideConflictCopy(copy.name);
      this.tell({ kind: 'copy-merged', decisions: result.decisions.length });
    }
  }

  // Saves the document in the store now, merging a newer file first if one came.
  private async saveMerged(): Promise<boolean> {
    for (let attempt = 0; attempt < MERGE_ATTEMPTS; attempt++) {
      const envelope = createEnvelope(this.store.getSnapshot().completeData, 'primary');
      try {
        await this.adapter.save(envelope, this.autosave.storedRevision, false);
        this.stored(envelope);
        return true;
      } catch (error) {
        if (!isRevisionConflict(error)) throw error;
        const disk = await this.loadDisk();
        if (disk === null) break;
        this.mergeDisk(disk);
      }
    }
    this.store.update({ saveConflict: true, saveState: 'error' });
    return false;
  }

  private stored(envelope: DocumentEnvelope): void {
    this.noteStored(envelope);
    this.autosave.setRevision(envelope.revision);
  }

  private replace(completeData: CompleteData, decisions: readonly MergeDecision[]): void {
    const current = this.store.getSnapshot();
    const mergeDecisions = decisions.length > 0 ? [...current.mergeDecisions, ...decisions] : current.mergeDecisions;
    const outsideChanges = (current.outsideChanges ?? 0) + 1;
    this.store.update({ completeData, mergeDecisions, outsideChanges });
  }

  private tell(notice: SyncNotice): void {
    this.store.update({ syncNotice: notice });
  }
}

function parseCopy(copy: ConflictCopy): DocumentEnvelope | null {
  if (copy.documentText === undefined) return null;
  try {
    return parseEnvelope(JSON.parse(copy.documentText));
  } catch {
    return null;
  }
}

declare global {
  // Called by the host when the data folder changed under the page.
  var __wendmoorFolderChanged: ((change: FolderChange) => void) | undefined;
}

type FolderEventTarget = { __wendmoorFolderChanged?: (change: FolderChange) => void };

/** Lets the host report the data folder's changes; returns the way to stop. */
export function installFolderWatch(sync: SyncMerge, target: FolderEventTarget | null): () => void {
  if (target === null) return () => {};
  target.__wendmoorFolderChanged = (change) => {
    void sync.folderChanged(change).catch(() => {
      /* a failed merge leaves the next save to meet the conflict */
    });
  };
  return () => {
    delete target.__wendmoorFolderChanged;
  };
}
