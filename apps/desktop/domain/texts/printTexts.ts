import { freezeTexts, type TextTable } from './types';

/**
 * The print card of a repair, this computer's printer settings and the
 * phone print queue.
 */
export const printTexts = freezeTexts({
  title: 'Yazdır ve paylaş',
  label: 'Etiket bas',
  slip: 'Servis formu',
  settings: 'Yazıcı ayarları',
  settingsTitle: 'Yazıcı ayarları (bu bilgisayar)',
  labelMode: 'Etiket nasıl basılsın?',
  printer: 'Yazıcı',
  printerReady: 'Bağlı',
  printerChecking: 'Bağlantı kontrol ediliyor…',
  pickPrinter: 'Yazıcı seçin',
  network: 'Ağ yazıcısı (IP adresi)',
  networkHint: 'Örn. 192.168.1.50',
  noPrinters: 'Bu bilgisayarda kayıtlı yazıcı bulunamadı. Yazıcıyı bilgisayara ekleyin ya da IP adresiyle seçin.',
  setup: 'Etiket rulosu',
  width: 'Genişlik (mm)',
  height: 'Yükseklik (mm)',
  media: 'Kağıt türü',
  direct: 'Termal (ribbonsuz)',
  ribbon: 'Ribbonlu',
  darkness: 'Koyuluk',
  dpi: 'Baskı çözünürlüğü',
  test: 'Test etiketi bas',
  calibrate: 'Kalibre et',
  calibrateHint: 'Yeni rulo taktıktan sonra bir kez kalibre edin; yazıcı birkaç etiket ilerletip boyu ölçer.',
  printing: 'Gönderiliyor…',
  printed: 'Yazıcıya gönderildi.',
  calibrated: 'Kalibrasyon gönderildi.',
  needPrinter: 'Önce yazıcı ayarlarından bir etiket yazıcısı seçin.',
  badLabelId: 'Kaydın kimliği geçersiz; bu kaydın etiketi basılamaz.',
  appOnly: 'Doğrudan yazdırma yalnızca masaüstü uygulamasında çalışır.',
  done: 'Tamam',
  queue: 'Telefondan yazdırma',
  serveQueue: 'Telefondan gönderilen etiketleri bu bilgisayar bassın',
  queueHint:
    'Telefonda "Dükkândaki bilgisayardan bas" denince etiket bu bilgisayarın yazıcısından çıkar. Uygulama açık kaldıkça çalışır.',
  queueBranch: 'Bu bilgisayar hangi şubede?',
  queueNeedsZpl: 'Telefondan yazdırma için etiket yazıcısını "Zebra / ZPL" olarak ayarlayın.',
  queueOn: 'Telefondan yazdırma açık',
  moveHere: 'Buraya al',
  counterOnline: 'şu an açık',
  counterAway: 'şu an kapalı',
  heldBy: 'Bu şubede telefondan yazdırma şu bilgisayarda açık:',
  takeTitle: 'Bu bilgisayara taşınsın mı?',
  takeBody: (computer: string) =>
    `Bu şubede telefondan yazdırma şu an başka bir bilgisayarda açık: ${computer}. Taşırsanız telefondan gönderilen etiketler bundan sonra bu bilgisayardan çıkar.`,
  takeAction: 'Bu bilgisayara taşı',
  queuePrinted: (ticketNo: number) => `#${ticketNo} etiketi basıldı`,
  queueFailed: (ticketNo: number) => `#${ticketNo} etiketi basılamadı`,
  queueFailedPlain: 'Telefondan gelen etiket basılamadı',
  queueFromPhone: 'Telefondan gönderildi.',
  openTicket: 'Kaydı aç',
  // One per label mode.
  modes: {
    zpl: 'Zebra / ZPL (doğrudan)',
    dialog: 'Yazdırma penceresiyle',
  },
  modeHint: {
    zpl: 'Zebra ve ZPL destekleyen etiket yazıcıları: pencere açılmadan, tek tıkla basar.',
    dialog:
      'Diğer etiket yazıcıları: sistemin yazdırma penceresi açılır, yazıcıyı ve kağıt boyutunu oradan seçersiniz (50×30 mm).',
  },
  // The states of the phone print queue; the three problem codes are the
  // ones the queue reports to the print counter.
  status: {
    noBranch: 'Bu bilgisayarın şubesini seçin.',
    readOnly: 'Bu şubede değişiklik yapılamıyor.',
    no_printer: 'Yazıcı seçilmedi; etiket basılamaz.',
    not_zpl: 'Yazıcı "Zebra / ZPL" modunda değil.',
    // Lower case: the screen writes the printer's name and ": " in front of it.
    printer_offline: 'bağlı değil ya da kapalı.',
    elsewhere: (computer: string) => `Telefondan yazdırma ${computer} bilgisayarında`,
    connecting: 'Sunucuya bağlanılıyor; telefondan gelen etiketler bekliyor.',
  },
} as const satisfies TextTable);
