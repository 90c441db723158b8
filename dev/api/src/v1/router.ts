import { Hono, type Context } from 'hono';
import type { z } from 'zod';
import {
  apiRoutes,
  checkRequest,
  makeMoneyEntrySchema,
  type ApiRoute,
  type ApiRouteName,
  type ApiRoutes,
  type CleanBodyOf,
  type CleanQueryOf,
  type AnswerOf,
} from '../../../../apps/desktop/domain/contract/index.ts';
import { digitsOnly, normalizeSerial } from '../../../../apps/desktop/domain/identifiers.ts';
import { bearer } from '../auth/routes.ts';
import type { TokenSigner } from '../auth/tokens.ts';
import { Bus } from '../bus.ts';
import { ApiFailure, deny, errorHandler, fail } from '../http/errors.ts';
import { keyedWrite, type Trial } from '../http/middleware.ts';
import type { AppOptions } from '../options.ts';
import * as admin from '../services/admin.ts';
import { openShop, type ShopScope } from '../services/access.ts';
import { contactAnswer } from '../services/contactDetail.ts';
import * as contacts from '../services/contacts.ts';
import * as deals from '../services/deals.ts';
import { buildWorkbook, XLSX_TYPE } from '../services/export.ts';
import * as items from '../services/items.ts';
import * as models from '../services/models.ts';
import * as money from '../services/money.ts';
import * as print from '../services/print.ts';
import * as products from '../services/products.ts';
import * as repairs from '../services/repairs.ts';
import * as reports from '../services/reports.ts';
import * as shops from '../services/shops.ts';
import { Store } from '../store/store.ts';
import type { UserRecord } from '../store/types.ts';
import { matchesWords, page as pageOf } from '../services/util.ts';

type Env = { Variables: { user: UserRecord } };

/**
 * The caller of a /v1 request: the user of a valid, unexpired token of a
 * session that was not signed out. Throws the refusal otherwise. It only
 * reads, so the door of a write asks it too, before the body is read.
 */
export async function signedInUser(store: Store, signer: TokenSigner, c: Context): Promise<UserRecord> {
  const token = bearer(c.req.header('authorization'));
  const claims = token ? await signer.verify(token, store.now()) : null;
  const session = claims
    ? store.state.authSessions.find((s) => s.id === claims.sessionId && s.userId === claims.sub && !s.revokedAt)
    : undefined;
  const user = session ? store.state.users.find((u) => u.id === session.userId) : undefined;
  if (!user) throw new ApiFailure('unauthorized', 401, undefined, true);
  if (user.deletionRequestedAt) throw new ApiFailure('account_deleted', 401, undefined, true);
  return user;
}

/** What a handler gets: the request's cleaned body and query, its path parameters, the caller and, on shop routes, the shop scope. */
export interface Call<R> {
  c: Context<Env>;
  user: UserRecord;
  params: Record<string, string>;
  body: CleanBodyOf<R>;
  query: CleanQueryOf<R>;
  /** The shop scope of a /v1/shops/:shopId route (opened for writing on anything but GET). */
  shop(): ShopScope;
}

/**
 * Answers that knowingly step outside the contract's entity types: a
 * customer's unit has no known wear grade (condition null). Every other
 * handler must answer its route's entity type.
 */
type LooseAnswers = 'listStock' | 'getItem' | 'updateItem';

type Handlers = {
  [K in keyof ApiRoutes]: (
    call: Call<ApiRoutes[K]>,
  ) => (K extends LooseAnswers ? unknown : AnswerOf<ApiRoutes[K]>) | Response | Promise<Response> | void;
};

function refuse(issues: { path: (string | number)[]; message: string }[]): never {
  fail('validation_failed', { issues });
}

function parse<S extends z.ZodType>(schema: S, value: unknown): z.output<S> {
  const result = checkRequest(schema, value);
  if (!result.ok) refuse(result.issues);
  return result.value;
}

async function readJson(c: Context): Promise<unknown> {
  const text = await c.req.text();
  if (text.trim() === '') return {};
  try {
    return JSON.parse(text);
  } catch {
    refuse([{ path: [], message: 'body is not JSON' }]);
  }
}

function answer(c: Context, result: unknown) {
  if (result instanceof Response) return result;
  if (result === undefined) return c.body(null, 204);
  return c.json(result as object);
}

/**
 * Who may call a back-office route: the sales team reads the shop and user
 * lists and details; everything else there is for administrators alone.
 */
const SALES_TEAM_READS = new Set<ApiRouteName>(['listAdminShops', 'getAdminShop', 'listAdminUsers', 'getAdminUser']);

export function v1Routes(store: Store, signer: TokenSigner, bus: Bus, options: AppOptions) {
  const app = new Hono<Env>();
  const page = options.pageSize;

  // Every /v1 request needs a live session: a valid, unexpired token of a session that was not signed out.
  app.use('*', async (c, next) => {
    const user = await signedInUser(store, signer, c);
    c.set('user', user);
    if (c.req.method !== 'GET') user.lastActivity = store.nowIso();
    await next();
  });

  /**
   * A keyed write sent again is first tried as a new write, in a part of its
   * own write that is undone whatever the trial did (`Store.trial`), with a
   * bus that nobody hears: nothing of the trial stays in the live records
   * (the caller's own user record included) or reaches a live connection.
   * The refusal it ends in, if any, says whether it was about the caller's
   * access.
   */
  const tryAgain = async (request: Request): Promise<Trial> => {
    const trial = new Hono();
    const answerError = errorHandler(options.log);
    let accessRefused = false;
    trial.onError((error, c) => {
      accessRefused = error instanceof ApiFailure && error.access;
      return answerError(error, c);
    });
    trial.route('/v1', v1Routes(store, signer, new Bus(), options));
    const answer = await store.trial(async () => trial.request(request));
    return { answer, accessRefused };
  };

  function scopeOf(c: Context<Env>, user: UserRecord): ShopScope {
    const shopId = c.req.param('shopId');
    if (!shopId) throw new Error('not a shop route');
    return openShop(store, user, shopId, c.req.header('x-branch-id'), c.req.method !== 'GET');
  }

  function mount<R extends ApiRoute>(
    name: ApiRouteName,
    route: R,
    handler: (call: Call<R>) => unknown,
    bodySchema?: z.ZodType,
  ) {
    const path = route.path.slice('/v1'.length) || '/';
    app.on(route.method, path, async (c) => {
      const user = c.get('user');
      let scope: ShopScope | undefined;
      const shop = () => (scope ??= scopeOf(c, user));
      // The shop, or the platform role, is checked before the request: a stranger learns nothing from validation messages.
      if (route.path.startsWith('/v1/shops/:shopId')) shop();
      if (route.path.startsWith('/v1/admin/')) admin.requirePlatform(user, !SALES_TEAM_READS.has(name));
      const write = async () => {
        const query = route.query ? parse(route.query, c.req.query()) : undefined;
        const schema = bodySchema ?? route.body;
        const body = schema ? parse(schema, await readJson(c)) : undefined;
        const result = await handler({
          c,
          user,
          params: c.req.param() as Record<string, string>,
          body,
          query,
          shop,
        } as Call<R>);
        // Any read of a shop's records is a look into it, not only its home answer.
        if (scope && route.method === 'GET') shops.noteAdminView(scope);
        return answer(c, result);
      };
      // Keys are kept per signed-in caller (the same key from two people is two
      // writes), and only where the contract keys the route: elsewhere a key is
      // ignored and a resend is a new write.
      if (!route.idempotent) return write();
      const params = c.req.param() as Record<string, string>;
      const call = { caller: user.id, route: name, params, shopRoute: route.path.startsWith('/v1/shops/') };
      return keyedWrite(store, c, call, write, tryAgain);
    });
  }

  const handlers: Handlers = {
    // Account, shop, branches and team
    getMe: ({ user }) => shops.me(store, user),
    updateProfile: ({ user, body }) => shops.updateProfile(user, body),
    deleteAccount: ({ user }) => {
      shops.closeAccount(store, user, user);
    },
    createShop: ({ user, body }) => shops.createShop(store, user, body),
    acceptInvitation: ({ user, body }) => shops.acceptInvitation(store, user, body.code),
    getShop: ({ shop }) => shops.shopAnswer(shop()),
    updateShopSettings: ({ shop, body }) => {
      shops.updateShopSettings(shop(), body);
      return shops.shopAnswer(shop());
    },
    createBranch: ({ shop, body }) => {
      shops.addBranch(shop(), body);
      return shops.shopAnswer(shop());
    },
    updateBranch: ({ shop, body, params }) => {
      shops.updateBranch(shop(), params.branchId!, body);
      return shops.shopAnswer(shop());
    },
    closeBranch: ({ shop, params }) => {
      shops.setBranchClosed(shop(), params.branchId!, true);
      return shops.shopAnswer(shop());
    },
    reopenBranch: ({ shop, params }) => {
      shops.setBranchClosed(shop(), params.branchId!, false);
      return shops.shopAnswer(shop());
    },
    listInvitations: ({ shop }) => shops.listInvitations(shop()),
    createInvitation: ({ shop, body }) => shops.createInvitation(shop(), body),
    deleteInvitation: ({ shop, params }) => {
      shops.cancelInvitation(shop(), params.invitationId!);
    },
    listMembers: ({ shop }) => shops.listMembers(shop()),
    updateMember: ({ shop, params, body }) => shops.updateMember(shop(), params.memberId!, body),
    removeMember: ({ shop, params }) => shops.removeMember(shop(), params.memberId!),
    exportShop: async ({ shop, query }) => {
      const bytes = await buildWorkbook(shop(), { nationalIds: query.nationalIds });
      return new Response(bytes, {
        headers: {
          'content-type': XLSX_TYPE,
          'content-disposition': `attachment; filename="ulmora-${store.now().toISOString().slice(0, 10)}.xlsx"`,
          'cache-control': 'no-store',
        },
      });
    },

    // Repairs and device models
    listRepairs: ({ shop, query }) => repairs.listRepairs(shop(), query, page),
    createRepair: ({ shop, body }) => ({ repair: repairs.repairAnswer(store, repairs.createRepair(shop(), body)) }),
    getRepair: ({ shop, params }) => ({
      repair: repairs.repairAnswer(store, repairs.findRepair(shop(), params.repairId!)),
    }),
    editRepair: ({ shop, params, body }) => ({
      repair: repairs.repairAnswer(store, repairs.editRepair(shop(), params.repairId!, body)),
    }),
    changeRepairStatus: ({ shop, params, body }) => {
      const { repair, eventId } = repairs.changeStatus(shop(), params.repairId!, body);
      return { repair: repairs.repairAnswer(store, repair), eventId };
    },
    undoRepairStatus: ({ shop, params, body }) => ({
      repair: repairs.repairAnswer(store, repairs.undoStatus(shop(), params.repairId!, body.eventId)),
    }),
    addRepairPart: ({ shop, params, body }) => ({
      repair: repairs.repairAnswer(store, repairs.addPart(shop(), params.repairId!, body)),
    }),
    removeRepairPart: ({ shop, params }) => ({
      repair: repairs.repairAnswer(store, repairs.removePart(shop(), params.repairId!, params.partId!)),
    }),
    addRepairPayment: ({ shop, params, body }) => ({
      repair: repairs.repairAnswer(store, repairs.takeRepairPayment(shop(), params.repairId!, body)),
    }),
    deliverRepair: ({ shop, params, body }) => ({
      repair: repairs.repairAnswer(store, repairs.deliverRepair(shop(), params.repairId!, body)),
    }),
    getRepairPasscode: ({ shop, params }) => repairs.repairPasscode(shop(), params.repairId!),
    renewTrackCode: ({ shop, params }) => ({
      repair: repairs.repairAnswer(store, repairs.renewTrackCode(shop(), params.repairId!)),
    }),
    voidPayment: ({ shop, params, body }) => {
      contacts.voidPayment(shop(), params.paymentId!, body.reason);
    },
    lookupItem: ({ shop, query }) => lookupItem(shop(), query.identifier),
    searchModels: ({ shop, query }) => models.searchModels(shop(), query, page),
    createModel: ({ shop, body }) => ({ model: models.createModel(shop(), body) }),
    listOwnModels: ({ shop, query }) => models.ownModels(shop(), query, page),
    updateModel: ({ shop, params, body }) => {
      models.updateModel(shop(), params.modelId!, body);
    },
    deleteModel: ({ shop, params }) => {
      models.deleteModel(shop(), params.modelId!);
    },
    listModelCategories: ({ shop }) => models.categoriesInUse(shop()),

    // Contacts, payments, money entries and reports
    listContacts: ({ shop, query }) => contacts.listContacts(shop(), query, page),
    createContact: ({ shop, body }) => ({ contact: contacts.contactSummary(contacts.createContact(shop(), body)) }),
    getContact: ({ shop, params }) => contactAnswer(shop(), params.contactId!),
    updateContact: ({ shop, params, body }) => {
      contacts.updateContact(shop(), params.contactId!, body);
    },
    deleteContact: ({ shop, params }) => {
      contacts.deleteContact(shop(), params.contactId!);
    },
    getLedger: ({ shop, params, query }) => contacts.contactLedger(shop(), params.contactId!, query.offset, page),
    getContactNationalId: ({ shop, params }) => contacts.contactNationalId(shop(), params.contactId!),
    addAccountPayment: ({ shop, params, body }) => {
      contacts.takeAccountPayment(shop(), params.contactId!, body);
    },
    listMoneyEntries: ({ shop, query }) => money.listMoneyEntries(shop(), query, page),
    listMoneyCategories: ({ shop, query }) => money.moneyCategories(shop(), query.kind),
    createMoneyEntry: ({ shop, body }) => ({
      entry: money.moneyEntryAnswer(shop(), money.createMoneyEntry(shop(), body)),
    }),
    voidMoneyEntry: ({ shop, params, body }) => {
      money.voidMoneyEntry(shop(), params.id!, body.reason);
    },
    getSummary: ({ shop }) => reports.summary(shop()),
    getDailyAnalytics: ({ shop }) => reports.dailyAnalytics(shop()),
    getAnalyticsReport: ({ shop, query }) => reports.analyticsReport(shop(), query.range),

    // Stock, products, purchases, sales and deals
    listStock: ({ shop, query }) => listStock(shop(), query, page),
    getItem: ({ shop, params }) => items.itemDetail(shop(), items.findItem(shop(), params.itemId!)),
    updateItem: ({ shop, params, body }) => {
      const item = items.findItem(shop(), params.itemId!);
      if (body.listPrice !== undefined) item.listPrice = body.listPrice;
      if (body.minPrice !== undefined) item.minPrice = body.minPrice;
      if (body.condition !== undefined) item.condition = body.condition;
      if (body.note !== undefined) item.note = body.note;
      return items.itemDetail(shop(), item);
    },
    listProducts: ({ shop, query }) => products.listProducts(shop(), query, page),
    createProduct: ({ shop, body }) => ({
      product: products.productAnswer(shop(), products.createProduct(shop(), body)),
    }),
    getProduct: ({ shop, params }) => products.productDetail(shop(), params.productId!),
    updateProduct: ({ shop, params, body }) => ({
      product: products.productAnswer(shop(), products.updateProduct(shop(), params.productId!, body)),
    }),
    listProductMovements: ({ shop, params, query }) =>
      products.productMovements(shop(), params.productId!, query.offset, page),
    archiveProduct: ({ shop, params }) => {
      products.archiveProduct(shop(), params.productId!, true);
    },
    unarchiveProduct: ({ shop, params }) => {
      products.archiveProduct(shop(), params.productId!, false);
    },
    adjustStock: ({ shop, params, body }) => {
      products.adjustStock(shop(), params.productId!, body);
    },
    findProductByBarcode: ({ shop, params }) => products.productByBarcode(shop(), params.code!),
    listDeals: ({ shop, query }) => deals.listDeals(shop(), query, page),
    getSale: ({ shop, params }) => deals.saleDetail(shop(), params.saleId!),
    getPurchase: ({ shop, params }) => deals.purchaseDetail(shop(), params.purchaseId!),
    createSale: ({ shop, body }) => ({ saleId: deals.createSale(shop(), body).id }),
    createPurchase: ({ shop, body }) => deals.createDevicePurchase(shop(), body),
    createProductPurchase: ({ shop, body }) => deals.createProductPurchase(shop(), body),
    voidSale: ({ shop, params, body }) => {
      deals.voidSale(shop(), params.saleId!, body.reason);
    },
    voidPurchase: ({ shop, params, body }) => {
      deals.voidPurchase(shop(), params.purchaseId!, body.reason);
    },
    getPurchaseNationalId: ({ shop, params }) => deals.purchaseNationalId(shop(), params.purchaseId!),
    recordImeiCheck: ({ shop, body }) => deals.storeImeiCheck(shop(), body),

    // The phone print queue over HTTP; its live side is the print-counter socket (src/sockets).
    listPrintCounters: ({ shop }) => print.listCounters(shop()),
    takePrintCounter: ({ shop, body }) => print.takeCounter(shop(), bus, body),
    releasePrintCounter: ({ shop, body }) => {
      print.releaseCounter(shop(), bus, body);
    },
    createPrintJob: ({ shop, body }) => print.createPrintJob(shop(), bus, body),
    claimPrintJob: ({ shop, body }) => print.claimJob(shop(), body),
    finishPrintJob: ({ shop, params, body }) => {
      print.finishJob(shop(), params.jobId!, body);
    },

    // The platform back-office (the platform role is checked in `mount`)
    listAdminShops: ({ query }) => admin.adminShops(store, query),
    getAdminShop: ({ params }) => admin.adminShop(store, params.shopId!),
    deleteAdminShop: ({ user, params }) => admin.deleteShop(store, user, params.shopId!),
    listAdminUsers: ({ query }) => admin.adminUsers(store, query),
    getAdminUser: ({ params }) => admin.adminUser(store, params.userId!),
    setAdminUserSales: ({ user, params, body }) => admin.setSales(store, user, params.userId!, body.isSales),
    deleteAdminUser: ({ user, params }) => admin.deleteUser(store, user, params.userId!),
    getAdminSummary: () => admin.adminSummary(store),
    getAuditLog: ({ query }) => admin.auditLog(store, query.before),
    getFinanceMonth: ({ query }) => admin.financeMonth(store, query.month, options.usdRateKurus),
    addFinanceEntry: ({ body }) => {
      admin.addFinanceEntry(store, body, options.usdRateKurus);
    },
    deleteFinanceEntry: ({ params }) => {
      admin.deleteFinanceEntry(store, params.id!);
    },
    saveFinanceSnapshot: ({ params, body }) => {
      admin.saveSnapshot(store, params.period!, body, options.usdRateKurus);
    },
    deleteFinanceSnapshot: ({ params }) => {
      admin.deleteSnapshot(store, params.period!);
    },
  };

  // Fixed routes first, so that "/models/own" or "/products/by-barcode" are never read as an id.
  const entries = Object.entries(apiRoutes) as [keyof ApiRoutes, ApiRoute][];
  entries.sort(
    ([, a], [, b]) =>
      b.path.split('/').filter((s) => !s.startsWith(':')).length -
      a.path.split('/').filter((s) => !s.startsWith(':')).length,
  );
  for (const [name, route] of entries) {
    // The "future day" rules of a money entry and of a finance-book entry read this stand-in's clock, which tests may pin.
    const clock = () => store.now();
    const schema =
      name === 'createMoneyEntry'
        ? makeMoneyEntrySchema(clock)
        : name === 'addFinanceEntry'
          ? admin.financeEntryBody(clock)
          : undefined;
    mount(name, route, handlers[name] as (call: Call<ApiRoute>) => unknown, schema);
  }

  return app;
}

function lookupItem(scope: ShopScope, identifier: string) {
  const { store } = scope;
  const digits = digitsOnly(identifier);
  const item =
    (digits.length === 15 ? items.itemByIdentifier(store, scope.shop.id, 'imei', digits) : undefined) ??
    items.itemByIdentifier(store, scope.shop.id, 'serial', normalizeSerial(identifier));
  if (!item || !scope.branches.some((b) => b.id === item.branchId)) return { item: null, repairs: [] };
  const tickets = store.state.repairs
    .filter((r) => r.itemId === item.id)
    .sort((a, b) => b.createdAt.localeCompare(a.createdAt))
    .map((r) => repairs.repairListRow(store, r));
  return {
    item: {
      id: item.id,
      device: items.deviceText(store, item),
      category: item.category,
      warranty: items.runningWarranty(store, item),
    },
    repairs: tickets,
  };
}

function listStock(scope: ShopScope, query: CleanQueryOf<ApiRoutes['listStock']>, pageSize: number) {
  const { store } = scope;
  const branchIds = query.branchId ? new Set([query.branchId]) : scope.scopeBranchIds;
  if (query.branchId && !scope.branches.some((b) => b.id === query.branchId))
    deny('forbidden', { reason: 'branch not available' });
  let rows = store.state.items.filter((i) => i.shopId === scope.shop.id && branchIds.has(i.branchId));
  switch (query.filter) {
    case 'stock':
      rows = rows.filter((i) => i.ownership === 'stock');
      break;
    case 'faulty':
      rows = rows.filter((i) => i.ownership === 'stock' && i.condition === 'faulty');
      break;
    case 'sold':
      rows = rows.filter((i) => i.ownership === 'sold');
      break;
    case 'sim':
      // Units in stock from abroad whose Turkish-SIM window ends within 30 days (or is unknown), the nearest first.
      rows = rows.filter((i) => {
        const sim = i.ownership === 'stock' ? items.itemAnswer(store, i).sim : null;
        return sim !== null && (sim.unknown || sim.daysLeft <= 30);
      });
      break;
    case 'all':
      rows = rows.filter(
        (i) => i.ownership !== 'customer' || store.state.purchases.some((p) => p.lines.some((l) => l.itemId === i.id)),
      );
      break;
  }
  if (query.category) rows = rows.filter((i) => i.category === query.category);
  if (query.q) {
    const q = query.q;
    const qDigits = digitsOnly(q);
    rows = rows.filter(
      (i) =>
        (qDigits.length >= 4 && i.identifiers.some((id) => id.value.includes(qDigits))) ||
        i.identifiers.some((id) => id.kind === 'serial' && id.value === normalizeSerial(q)) ||
        matchesWords(q, items.deviceText(store, i), i.note),
    );
  }
  const since = (i: (typeof rows)[number]) => i.stockSince ?? i.createdAt;
  const sort = query.sort ?? (query.filter === 'sim' ? null : 'newest');
  if (sort === null) {
    const left = (i: (typeof rows)[number]) => items.itemAnswer(store, i).sim?.daysLeft ?? 0;
    rows.sort((a, b) => left(a) - left(b) || a.id.localeCompare(b.id));
  } else {
    rows.sort((a, b) => {
      if (sort === 'priceDesc') return (b.listPrice ?? -1) - (a.listPrice ?? -1) || since(b).localeCompare(since(a));
      if (sort === 'priceAsc')
        return (
          (a.listPrice ?? Number.MAX_SAFE_INTEGER) - (b.listPrice ?? Number.MAX_SAFE_INTEGER) ||
          since(b).localeCompare(since(a))
        );
      const order = since(a).localeCompare(since(b)) || a.id.localeCompare(b.id);
      return sort === 'oldest' ? order : -order;
    });
  }
  const { rows: slice, next } = pageOf(rows, query.offset, pageSize);
  return { items: slice.map((i) => items.stockRow(store, i)), next };
}
