import { describe, expect, it } from 'vitest';
import { as, BESIKTAS, DEMO_ACCOUNTS, MERKEZ, SHOP, standIn } from './helpers.ts';

const shop = (path = '') => `/v1/shops/${SHOP}${path}`;
type Account = keyof typeof DEMO_ACCOUNTS;

/** The demo team's memberships by account: owner (all), manager (Beşiktaş), staff (Merkez), staffBesiktas (Beşiktaş). */
async function memberIds(s: ReturnType<typeof standIn>) {
  const members = (await (await as(s, 'owner')).get(shop('/members'))).body.members as { id: string; email: string }[];
  const id = (account: Account) => members.find((m) => m.email === DEMO_ACCOUNTS[account].email)!.id;
  return { owner: id('owner'), manager: id('manager'), staff: id('staff'), staffBesiktas: id('staffBesiktas') };
}

describe('who may change whom in the team, enforced by the API', () => {
  it.each<[Account, 'owner' | 'manager' | 'staff' | 'staffBesiktas', object, number]>([
    // Nobody edits himself or the owner.
    ['owner', 'owner', { branchIds: [MERKEZ] }, 403],
    ['manager', 'owner', { branchIds: [BESIKTAS] }, 403],
    ['manager', 'manager', { branchIds: [BESIKTAS] }, 403],
    // The owner edits every other member, roles included.
    ['owner', 'manager', { branchIds: [MERKEZ, BESIKTAS] }, 200],
    ['owner', 'staff', { role: 'manager' }, 200],
    // A manager edits staff all of whose branches are his, within his branches, and never a role.
    ['manager', 'staffBesiktas', { branchIds: [BESIKTAS] }, 200],
    ['manager', 'staff', { branchIds: [BESIKTAS] }, 403],
    ['manager', 'staffBesiktas', { branchIds: [BESIKTAS, MERKEZ] }, 403],
    ['manager', 'staffBesiktas', { role: 'manager' }, 403],
    // Staff edit nobody.
    ['staff', 'staffBesiktas', { branchIds: [MERKEZ] }, 403],
  ])('%s changing %s with %j answers %i', async (actor, target, body, status) => {
    const s = standIn();
    const ids = await memberIds(s);
    const answer = await (await as(s, actor)).patch(shop(`/members/${ids[target]}`), body);
    expect(answer.status).toBe(status);
    if (status === 403) expect(answer.body.error.code).toBe('forbidden');
  });

  it('a manager cannot edit staff who also work in a branch that is not his', async () => {
    const s = standIn();
    const ids = await memberIds(s);
    await (await as(s, 'owner')).patch(shop(`/members/${ids.staffBesiktas}`), { branchIds: [BESIKTAS, MERKEZ] });
    const manager = await as(s, 'manager');
    expect((await manager.patch(shop(`/members/${ids.staffBesiktas}`), { branchIds: [BESIKTAS] })).status).toBe(403);
    expect((await manager.delete(shop(`/members/${ids.staffBesiktas}`))).status).toBe(403);
  });

  it.each<[Account, 'owner' | 'manager' | 'staff' | 'staffBesiktas', number]>([
    ['owner', 'staff', 200],
    ['owner', 'owner', 403],
    ['manager', 'staffBesiktas', 200],
    ['manager', 'staff', 403],
    ['manager', 'manager', 403],
  ])('%s removing %s answers %i', async (actor, target, status) => {
    const s = standIn();
    const ids = await memberIds(s);
    expect((await (await as(s, actor)).delete(shop(`/members/${ids[target]}`))).status).toBe(status);
  });

  it.each<[Account, 'manager' | 'staff', string[], number]>([
    // The owner invites staff or managers, a manager staff to his own branches.
    ['owner', 'staff', [MERKEZ], 200],
    ['owner', 'manager', [MERKEZ, BESIKTAS], 200],
    ['manager', 'staff', [BESIKTAS], 200],
    ['manager', 'manager', [BESIKTAS], 403],
    ['manager', 'staff', [MERKEZ], 403],
    ['staff', 'staff', [MERKEZ], 403],
  ])('%s inviting %s to %j answers %i', async (actor, role, branchIds, status) => {
    const answer = await (await as(standIn(), actor)).post(shop('/invitations'), { role, branchIds });
    expect(answer.status).toBe(status);
  });
});

describe('the pending invitations a manager is shown', () => {
  it('holds only staff codes of his own branches, each of which he may cancel; the owner sees every code', async () => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const invite = async (role: 'manager' | 'staff', branchIds: string[]) =>
      (await owner.post(shop('/invitations'), { role, branchIds })).body.code as string;
    const managerCode = await invite('manager', [BESIKTAS]);
    const staffHere = await invite('staff', [BESIKTAS]);
    const staffBoth = await invite('staff', [MERKEZ, BESIKTAS]);

    type Row = { id: string; code: string; role: string };
    const manager = await as(s, 'manager');
    const listed = (await manager.get(shop('/invitations'))).body.invitations as Row[];
    // The demo's own code is staff for Merkez, which is not his.
    expect(listed.map((i) => [i.code, i.role])).toEqual([[staffHere, 'staff']]);
    expect((await manager.delete(shop(`/invitations/${listed[0]!.id}`))).status).toBe(204);

    const all = (await owner.get(shop('/invitations'))).body.invitations as Row[];
    expect(all.map((i) => i.code).sort()).toEqual([managerCode, staffBoth, 'TEKNO826'].sort());
    const byCode = (code: string) => all.find((i) => i.code === code)!.id;
    // What he is not shown he cannot cancel either.
    for (const code of [managerCode, staffBoth])
      expect((await manager.delete(shop(`/invitations/${byCode(code)}`))).status).toBe(403);
  });
});
