export * from './fields';
export * from './account';
export * from './contacts';
export * from './repairs';
export * from './trade';
export * from './platform';
export * from './entities';
export * from './routes';
