// The data's shape is the one the licences page reads.
import type { LicenseData, LicensePackage } from '../../ui/src/pages/settings/licenseData';
export type { LicenseData, LicensePackage, LicenseText } from '../../ui/src/pages/settings/licenseData';

export interface LicenseEntry {
  package: Omit<LicensePackage, 'licenseIds'>;
  texts: { name: string; spdx: string; text: string }[];
}
export declare const SCHEMA_VERSION: number;
export declare const DEBIAN_TO_SPDX: Record<string, string>;
export declare function textId(text: string): string;
export declare function packageDirOf(moduleId: string): string | null;
export declare function npmPackage(dir: string): LicenseEntry;
export declare function displayName(spdx: string): string;
export declare function spdxOfDebianLicense(field: string): string;
export declare function parseCopyrightFile(content: string): Record<string, { first: string; body: string[] }>[] | null;
export declare function debianPackage(
  name: string,
  version: string,
  homepage: string,
  roots?: { docRoot?: string; commonRoot?: string },
): LicenseEntry;
export declare function hostDebianPackages(options: { pkgConfigModules: string[]; alwaysIncluded: string[] }): string[];
export declare function debianPackageInfo(names: string[]): Map<string, { version: string; homepage: string }>;
export declare function assembleLicenseData(entries: LicenseEntry[], meta: { desktopVersion: string; generatedAt: string }): LicenseData;
export declare function checkLicenseData(data: LicenseData, expectedPackageIds?: string[]): string[];
export declare function licenseModuleSource(data: LicenseData): string;
