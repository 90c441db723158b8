/**
 * Trade: stock of second-hand devices and counted products, device and
 * product purchases with the e-Devlet IMEI check, the sale basket, and the
 * history of sales and purchases. The route table mounts its two screens;
 * other features use nothing else of it.
 */
export { StockScreen } from './stock/StockScreen';
export { DealsScreen } from './deals/DealsScreen';
export { classifyEdevletStatus, edevletModelText } from './edevlet/classify';
export { EdevletFetchAdapter, queryEdevletImei, type EdevletQueryResult } from './edevlet/query';
export { useImeiChecks, type EdevletMark, type ImeiCheckView } from './edevlet/useImeiChecks';
