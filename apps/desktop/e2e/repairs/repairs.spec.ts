import {
  callApi,
  demo,
  DEMO_MERKEZ,
  DEMO_SHOP,
  expect,
  loseNextAnswer,
  pickResult,
  sidebar,
  signInToShop,
  test,
} from '../support/standIn';

/**
 * The repairs screen as a clerk uses it in Chromium against the stand-in:
 * a device comes in through the intake wizard and is found again by
 * scanning its label; a ticket goes through its statuses to delivery with
 * a payment.
 */

test('a device taken in through the wizard is found again by scanning its label on a Turkish keyboard', async ({
  page,
}) => {
  await signInToShop(page, demo.owner);
  await sidebar(page).getByRole('link', { name: 'Servis' }).click();
  await expect(page.getByRole('heading', { name: 'Servis' })).toBeVisible();

  await page.keyboard.press('Control+n');
  await expect(page.getByRole('heading', { name: 'Yeni servis kaydı' })).toBeVisible();
  await page.getByRole('radio', { name: 'Merkez' }).click();
  await pickResult(page.getByRole('searchbox', { name: 'İsim veya telefonla ara' }), 'ayşe', /Ayşe Çelik/);

  await pickResult(page.getByPlaceholder('Model ara (ör. iPhone 13, S23, PS5)'), 'iphone 13', /iPhone 13/);
  await page.getByRole('textbox', { name: 'IMEI 1' }).fill('490154203237518');
  await page.getByRole('button', { name: 'Ekran kırık' }).click();
  await page.getByRole('radio', { name: 'PIN' }).click();
  await page.getByRole('textbox', { name: 'PIN' }).fill('2468');
  await page.getByRole('radio', { name: 'Yarın' }).click();
  await page.getByRole('textbox', { name: 'Tahmini ücret (₺)' }).fill('1.500');
  const summary = page.locator('.ui-summary');
  await expect(summary).toContainText('Ayşe Çelik');
  await expect(summary).toContainText('Ekran kırık');
  await expect(summary).toContainText('₺1.500');
  await page.keyboard.press('Control+Enter');

  await expect(page).toHaveURL(/\/repairs\/[0-9a-f-]{36}$/);
  const id = page.url().split('/').at(-1)!;
  const heading = page.getByRole('heading', { name: /^#\d+ · Apple iPhone 13/ });
  await expect(heading).toBeVisible();
  const ticketNo = (await heading.textContent())!.split(' · ')[0]!;
  await expect(page.getByText('IMEI 490154203237518')).toBeVisible();
  // The opened ticket is also read out in a notice, which has a close button of its own.
  await expect(page.getByRole('status')).toContainText(ticketNo);
  await page.locator('.rp-detail').getByRole('button', { name: 'Kapat' }).click();
  await expect(page).toHaveURL(/\/repairs$/);

  // The scanner types into the page; the first key moves the focus to the search box.
  const payload = `ULMORAŞRŞ${id.replaceAll('-', '*')}`;
  await page.locator('body').click({ position: { x: 5, y: 5 } });
  await page.keyboard.type(payload);
  const search = page.getByRole('searchbox', { name: 'Fiş no, IMEI, müşteri ara' });
  await expect(search).toHaveValue(payload);
  await page.keyboard.press('Enter');
  await expect(page).toHaveURL(new RegExp(`/repairs/${id}$`));
  await expect(search).toHaveValue('');
  await expect(page.getByRole('heading', { name: new RegExp(`^${ticketNo} · `) })).toBeVisible();
});

test('a ticket goes from intake to delivery with a card payment', async ({ page }) => {
  await signInToShop(page, demo.owner);
  await page.goto('/repairs');
  await page
    .getByRole('link', { name: /Teslim alındı/ })
    .first()
    .click();
  await expect(page.getByRole('button', { name: 'İncelemeye al' })).toBeVisible();

  const stage = page.getByRole('dialog', { name: 'Servis aşaması güncellendi' });
  const step = async (button: string, status: string) => {
    await page.getByRole('button', { name: button }).click();
    await expect(stage).toContainText(status);
    await stage.getByRole('button', { name: 'Tamam' }).click();
    await expect(stage).toBeHidden();
  };

  await step('İncelemeye al', 'Arıza tespiti');
  await page.getByRole('button', { name: 'Onaya gönder' }).click();
  await page.getByRole('textbox', { name: 'Tamir ücreti (₺)' }).fill('1.000');
  await page.getByRole('button', { name: 'Aşamayı değiştir' }).click();
  await expect(stage).toContainText('Onay bekleniyor');
  await stage.getByRole('button', { name: 'Tamam' }).click();
  await step('Onaylandı', 'Tamirde');
  await step('Tamir bitti, hazır', 'Hazır');

  await page.getByRole('button', { name: 'Teslim et' }).click();
  const deliver = page.getByRole('dialog', { name: 'Teslim et' });
  await expect(deliver.getByRole('textbox', { name: 'Son fiyat (₺)' })).toHaveValue('1000');
  await expect(deliver.getByRole('textbox', { name: 'Alınan tutar (₺)' })).toHaveValue('1000');
  await deliver.getByRole('radio', { name: 'Kart' }).click();
  await expect(deliver.getByText('Tamamı ödendi.')).toBeVisible();
  await deliver.getByRole('button', { name: 'Teslimi tamamla' }).click();
  await expect(deliver).toBeHidden();

  await expect(page.locator('.rp-detail-head')).toContainText('Teslim edildi');
  await expect(page.getByTitle(/^Garanti: Garanti .* tarihine kadar$/)).toBeVisible();
  const money = page.locator('.rp-money');
  await expect(money).toContainText('Son fiyat');
  await expect(money.locator('.rp-line').last()).toContainText('Kart');
  await expect(money.locator('.rp-line').last()).toContainText('₺1.000');
  await expect(page.locator('.rp-main-buttons')).toHaveCount(0);
});

const shop = `/v1/shops/${DEMO_SHOP}`;

/** A phone ticket of a new customer at Merkez, with a ₺700 estimate; answers its id. */
async function newTicket(customer: string): Promise<string> {
  const contact = await callApi(demo.owner, 'POST', `${shop}/contacts`, { name: customer });
  const intake = await callApi(demo.owner, 'POST', `${shop}/repairs`, {
    branchId: DEMO_MERKEZ,
    contactId: contact.body.contact.id,
    item: { customName: 'Telefon', category: 'phone' },
    faults: ['screen_broken'],
    estimate: 70_000,
  });
  expect(intake.status).toBe(200);
  return intake.body.repair.id as string;
}

test('a payment whose answer is lost shows on the ticket within seconds, and a changed retry is not called wrong input', async ({
  page,
}) => {
  const ticketId = await newTicket('Kayıp Cevap Müşterisi');

  await signInToShop(page, demo.owner);
  await page.goto(`/repairs/${ticketId}`);
  const money = page.locator('.rp-money');
  const row = (name: string) => money.locator('.ui-kv', { hasText: name });
  await expect(row('Ödenen')).toHaveText('Ödenen₺0');
  await expect(row('Kalan')).toHaveText('Kalan₺700');

  // The API books the payment; the answer never reaches the page.
  await loseNextAnswer(page, /\/repairs\/[^/]+\/payments$/);
  await money.getByRole('button', { name: 'Ödeme al' }).click();
  const dialog = page.getByRole('dialog', { name: 'Ödeme al' });
  await dialog.getByLabel(/Tutar/).fill('200');
  await dialog.getByRole('button', { name: 'Ödeme al' }).click();
  await expect(dialog.getByRole('alert')).toHaveText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.');

  // Nothing pressed: the ticket behind the dialog shows what the API holds.
  await expect(row('Ödenen')).toHaveText('Ödenen₺200');
  await expect(row('Kalan')).toHaveText('Kalan₺500');

  // The clerk changes the amount and tries again in the same dialog.
  await dialog.getByLabel(/Tutar/).fill('250');
  await dialog.getByRole('button', { name: 'Ödeme al' }).click();
  await expect(dialog.getByRole('alert')).toHaveText(
    'İlk deneme kaydedilmiş olabilir; değiştirdiğiniz bilgiler kaydedilmedi. Güncel kaydı kontrol edin; gerekirse formu kapatıp yeniden açarak tekrar girin.',
  );
  await dialog.getByRole('button', { name: 'Kapat' }).click();
  await expect(dialog).toBeHidden();
  const stored = await callApi(demo.owner, 'GET', `${shop}/repairs/${ticketId}`);
  expect(stored.body.repair.paid).toBe(20_000);
  await expect(row('Ödenen')).toHaveText('Ödenen₺200');
});

test('after lost answers a status card takes another change, and a delivery closes on the delivered ticket, booked once', async ({
  page,
}) => {
  const ticketId = await newTicket('Kayıp Aşama Müşterisi');
  expect((await callApi(demo.owner, 'POST', `${shop}/repairs/${ticketId}/status`, { to: 'in_repair' })).status).toBe(
    200,
  );

  await signInToShop(page, demo.owner);
  await page.goto(`/repairs/${ticketId}`);
  const card = page.locator('.rp-status-card');
  const flowNode = (label: string) =>
    card.locator('.rp-flow button', { has: page.locator('.rp-node-label', { hasText: new RegExp(`^${label}$`) }) });
  const stage = page.getByRole('dialog', { name: 'Servis aşaması güncellendi' });

  // The API moves the ticket to ready; the answer never reaches the page, which shows the move by itself.
  await loseNextAnswer(page, /\/repairs\/[^/]+\/status$/);
  await card.getByRole('button', { name: 'Tamir bitti, hazır' }).click();
  await expect(card.getByRole('button', { name: 'Teslim et' })).toBeVisible();

  // The clerk changes his mind on the same card: his change goes through.
  await flowNode('Tamirde').click();
  await card.getByRole('button', { name: 'Aşamayı değiştir' }).click();
  await expect(stage).toBeVisible();
  await stage.getByRole('button', { name: 'Kapat' }).click();
  await expect(card.getByRole('button', { name: 'Tamir bitti, hazır' })).toBeVisible();
  await card.getByRole('button', { name: 'Tamir bitti, hazır' }).click();
  await expect(stage).toBeVisible();
  await stage.getByRole('button', { name: 'Kapat' }).click();

  // The delivery is booked and its answer lost: the dialog closes on the delivered ticket.
  await loseNextAnswer(page, /\/repairs\/[^/]+\/deliver$/);
  await card.getByRole('button', { name: 'Teslim et' }).click();
  const deliver = page.getByRole('dialog', { name: 'Teslim et' });
  await deliver.getByRole('button', { name: 'Teslimi tamamla' }).click();
  await expect(deliver).toBeHidden();
  await expect(page.getByTitle(/^Teslim: Teslim edildi · /)).toBeVisible();
  const stored = await callApi(demo.owner, 'GET', `${shop}/repairs/${ticketId}`);
  expect(stored.body.repair.status).toBe('delivered');
  expect(stored.body.repair.paid).toBe(70_000);
  expect(stored.body.repair.payments).toHaveLength(1);
});
