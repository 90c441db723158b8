import { DESKTOP_VERSION_HEADER } from '../../domain';
import { auth } from '../auth/auth';
import { APP_VERSION, appConfig } from '../config/appConfig';
import { createApi } from './createApi';

/** The page's one API client, rooted at the configured API host. */
const api = createApi({
  baseUrl: appConfig.apiUrl,
  version: APP_VERSION,
  versionHeader: DESKTOP_VERSION_HEADER,
  auth,
});

export const apiClient = api.apiClient;
export const callApi = api.callApi;
export const apiHeaders = api.apiHeaders;
export const fetchWithTimeout = api.fetchWithTimeout;
export const setBranchHeader = api.setBranchHeader;
export const routeUrl = api.routeUrl;
export const placement = api.placement;
