import { appConfig } from '../config/appConfig';
import { createAuth } from './createAuth';
import { secureSessionStorage } from './sessionStorage';

/** The page's one client of the hosted sign-in service. */
export const auth = createAuth({
  supabaseUrl: appConfig.supabaseUrl,
  supabaseKey: appConfig.supabaseKey,
  storage: secureSessionStorage,
});
