import type { Plugin } from 'vite';
export declare const LICENSE_DATA_FILE: string;
export declare function licenseDataPlugin(): Plugin;
