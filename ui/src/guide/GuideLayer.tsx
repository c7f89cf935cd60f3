import { useControllers } from '../controllers';
import { useStore } from '../controllers/store';
import { CoachMark } from './CoachMark';
import { GuideChecklist } from './GuideChecklist';
import { GuideInvite } from './GuideInvite';
import { WelcomeDialog } from './WelcomeDialog';

// Draws what the guide controller asks for, above the pages and their dialogs.
export function GuideLayer() {
  const { guide, storage, actions } = useControllers();
  const presentation = useStore(guide);
  // The stored run changes with the document, so read it from the storage snapshot.
  const stored = useStore(storage);
  const run = stored.guideState.runs[guide.definition.id];
  // The focus task is handled when the timer starts; until it is stopped and
  // recorded the checklist says what is still to do.
  const timerRunning = stored.data.focusSession?.status === 'running';
  const task = run?.activeTaskId ? guide.definition.tasks.find((t) => t.id === run.activeTaskId) : undefined;
  const stepIndex = run?.activeStepIndex ?? 0;
  const step = task?.steps[stepIndex];

  return (
    <>
      {presentation.showChecklist && run && !presentation.spotlightActive && (
        <GuideChecklist run={run} definition={guide.definition} timerRunning={timerRunning} onTask={actions.startGuideTask} onExit={guide.exit} />
      )}
      {presentation.showInvite && <GuideInvite onView={guide.viewInvite} onDismiss={guide.dismissInvite} />}
      {presentation.spotlightActive && task && step && (
        <CoachMark
          key={step.id}
          step={step}
          index={stepIndex}
          count={task.steps.length}
          onNext={guide.nextStep}
          onSkip={() => guide.finishActiveTask('skipped')}
          onExit={guide.exit}
        />
      )}
      {presentation.showWelcome && run && <WelcomeDialog onStart={() => guide.open()} onSkip={guide.exit} />}
    </>
  );
}
