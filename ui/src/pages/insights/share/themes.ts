import calmUrl from '../../../../assets/share/calm.jpg';
import meadowUrl from '../../../../assets/share/meadow.jpg';
import duskUrl from '../../../../assets/share/dusk.jpg';

export const SHARE_THEMES = ['calm', 'meadow', 'dusk'] as const;
export type ShareTheme = (typeof SHARE_THEMES)[number];

export interface ThemeColours {
  background: string;
  ink: string;
  muted: string;
  lines: string;
  accent: string;
  restDot: string;
  lifeBar: string;
  track: string;
  chip: string;
  priority: string;
  veilMiddle: string;
  veilEdge: string;
  picture: string;
  label: 'themeCalm' | 'themeMeadow' | 'themeDusk';
}

// Colours in the form canvas and CSS both read (rgb() with a slash is not
// taken by every canvas implementation).
export const THEMES: Record<ShareTheme, ThemeColours> = {
  calm: {
    background: '#f6f3ea',
    ink: '#24352c',
    muted: '#58665e',
    lines: 'rgba(50, 69, 58, 0.18)',
    accent: '#557660',
    restDot: '#a78e5f',
    lifeBar: '#c5b38c',
    track: 'rgba(49, 67, 57, 0.07)',
    chip: 'rgba(255, 255, 255, 0.58)',
    priority: 'rgba(95, 128, 105, 0.16)',
    veilMiddle: 'rgba(250, 248, 242, 0.44)',
    veilEdge: 'rgba(250, 248, 242, 0.64)',
    picture: calmUrl,
    label: 'themeCalm',
  },
  meadow: {
    background: '#e9eee3',
    ink: '#263a2e',
    muted: '#536356',
    lines: 'rgba(40, 66, 47, 0.19)',
    accent: '#476a51',
    restDot: '#97784f',
    lifeBar: '#b9a384',
    track: 'rgba(47, 70, 56, 0.07)',
    chip: 'rgba(255, 255, 255, 0.56)',
    priority: 'rgba(82, 113, 90, 0.17)',
    veilMiddle: 'rgba(244, 247, 240, 0.46)',
    veilEdge: 'rgba(244, 247, 240, 0.66)',
    picture: meadowUrl,
    label: 'themeMeadow',
  },
  dusk: {
    background: '#e9e7e8',
    ink: '#34323e',
    muted: '#625d69',
    lines: 'rgba(58, 51, 69, 0.19)',
    accent: '#625f7c',
    restDot: '#916f5e',
    lifeBar: '#b39d92',
    track: 'rgba(62, 61, 72, 0.07)',
    chip: 'rgba(255, 255, 255, 0.56)',
    priority: 'rgba(111, 109, 134, 0.17)',
    veilMiddle: 'rgba(246, 243, 246, 0.46)',
    veilEdge: 'rgba(246, 243, 246, 0.66)',
    picture: duskUrl,
    label: 'themeDusk',
  },
};

/** The life chip dot of the "life" category, the same in every theme. */
export const LIFE_DOT = '#7f9ca1';
