/**
 * The shop's language shared by the desktop client and the API stand-in: the
 * request contract, the answer shapes, enumerations with their labels, error
 * messages and the rules for money, identifiers, dates, repairs and devices.
 * Nothing here touches the browser, React or a hidden clock.
 */
export * from './lookup';
export * from './enums';
export * from './identifiers';
export * from './names';
export * from './dates';
export * from './devices';
export * from './edevlet';
export * from './errors';
export * from './money';
export * from './repairs';
export * from './contract';
export * from './printedTexts';
export * from './texts/index';
