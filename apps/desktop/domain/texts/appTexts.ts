import { freezeTexts, type TextTable } from './types';

/**
 * The global table: what every screen shares, the signed-out screens, shop
 * onboarding and branch choice, the sidebar, the leave question, history,
 * the short faces of filter pills, appearance, the update-required screen
 * and the view-only notice.
 */
export const appTexts = freezeTexts({
  common: {
    network: 'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.',
    retry: 'Tekrar dene',
    loading: 'Yükleniyor…',
    signOut: 'Çıkış yap',
    close: 'Kapat',
    cancel: 'Vazgeç',
    save: 'Kaydet',
    done: 'Tamam',
    // Under a money field whose amount is above what the field may hold; the bound comes formatted.
    amountTooLarge: (max: string) => `Tutar en fazla ${max} olabilir.`,
  },
  auth: {
    tagline: 'Telefoncu ve teknik servis yönetimi',
    email: 'E-posta',
    password: 'Şifre',
    passwordAgain: 'Şifre (tekrar)',
    passwordHint: 'En az 8 karakter',
    newPassword: 'Yeni şifre',
    firstName: 'Ad',
    lastName: 'Soyad',
    phone: 'Telefon',
    signIn: 'Giriş yap',
    signingIn: 'Giriş yapılıyor…',
    // On the sign-in screen after a refused request signed the user out; the API catalogue's `unauthorized` too.
    sessionEnded: 'Oturumunuz sona erdi. Lütfen tekrar giriş yapın.',
    // On the sign-in screen after a sign-out whose removal of the kept sign-in the computer refused.
    signOutNotRemoved:
      'Çıkış yapıldı, ancak oturum bilgisi bu bilgisayardan silinemedi. Program açık kaldıkça silme yeniden denenecek.',
    signUp: 'Hesap oluştur',
    signUpTitle: 'Hesap oluştur',
    haveAccount: 'Hesabım var, giriş yapayım',
    // Shown as one sentence; only the middle piece is the privacy-policy link.
    privacyNote: ['Hesap oluşturarak ', 'gizlilik politikamızı', ' kabul etmiş olursunuz.'],
    forgot: 'Şifremi unuttum',
    forgotTitle: 'Şifre sıfırlama',
    forgotSub: 'E-postanıza bir kod göndereceğiz.',
    codeSent: 'E-postanıza gelen kodu ve yeni şifrenizi girin.',
    code: 'Kod',
    sendCode: 'Kod gönder',
    savePassword: 'Şifreyi kaydet',
    backToSignIn: 'Girişe dön',
  },
  shop: {
    onboardingTitle: 'İşletmenizi kuralım',
    create: 'İşletme oluştur',
    join: 'Davet kodum var',
    shopName: 'İşletme adı',
    shopNamePlaceholder: 'Tekno GSM',
    businessType: 'Ne iş yapıyorsunuz?',
    modulesQuestion: 'Hangi işleri yapıyorsunuz?',
    modulesHint: "Yalnızca seçtikleriniz görünür. Sonra Ayarlar'dan değiştirebilirsiniz.",
    atLeastOne: 'En az bir bölüm seçin.',
    inviteCode: 'Davet kodu',
    inviteCodeHint: 'İşletme sahibinden aldığınız 8 haneli kod',
    joinButton: 'Katıl',
    switch: 'İşletme değiştir',
    add: '+ Yeni işletme ekle',
    addTitle: 'Yeni işletme',
    cancel: 'Vazgeç',
    allBranches: 'Tüm şubeler',
    branch: 'Şube',
    whichBranch: 'Hangi şube?',
    // After the refusal of a record that was shown (read again after a switch of shop or branch), behind the refusal's own sentence.
    formClosed: 'Bu yüzden kayıt üzerinde açık olan form kapatıldı.',
    viewOnly: 'Salt okunur',
  },
  nav: {
    summary: 'Özet',
    repairs: 'Servis',
    stock: 'Stok',
    contacts: 'Kişiler',
    money: 'Gelir / gider',
    deals: 'Alış-satış kayıtları',
    models: 'Cihaz modelleri',
    analytics: 'Analiz',
    settings: 'Ayarlar',
  },
  leave: {
    title: 'Kaydedilmemiş bilgiler var',
    body: 'Bu sayfadan çıkarsanız girdiğiniz bilgiler silinir.',
    leave: 'Çık, bilgiler silinsin',
    stay: 'Forma dön',
  },
  history: {
    back: 'Geri',
    forward: 'İleri',
  },
  // Only the sort and filter values whose long label does not fit on a pill;
  // a pill without a member here shows the option's own label.
  pillShort: {
    all: 'Tümü',
    sim: 'SIM süresi az',
    oldest: 'En uzun bekleyen',
    priceDesc: 'Fiyat ↓',
    priceAsc: 'Fiyat ↑',
    amountDesc: 'Tutar ↓',
    owes: 'Borcu çok',
    owed: 'Alacağı çok',
    promised: 'Teslimi yakın',
    lowStock: 'Stoğu az',
    popular: 'Çok satan',
  },
  theme: {
    title: 'Görünüm',
    system: 'Sistem',
    light: 'Açık',
    dark: 'Koyu',
    zoom: 'Yazı boyutu',
    zoomKeys: 'Ctrl/⌘ + ve − ile de değişir; Ctrl/⌘ 0 sıfırlar',
    resizeSidebar: 'Menünün genişliği: sürükleyin, çift tıklayınca eski haline döner',
  },
  soon: {
    title: 'Bu bölüm yapım aşamasında',
    body: 'Masaüstü uygulaması bölüm bölüm geliyor. Şimdilik bu işi telefondaki Ulmora uygulamasından yapabilirsiniz.',
  },
  notFound: 'Sayfa bulunamadı.',
  outdated: {
    title: 'Güncelleme gerekli',
    body: "Ulmora'nun bu sürümü artık desteklenmiyor. Devam etmek için yeni sürüme güncelleyin.",
    action: 'Yeni sürümü indir',
  },
  access: {
    adminView:
      'Platform yöneticisi olarak bu işletmeye bakıyorsunuz. Kayıtlar yalnızca görüntülenir; hiçbir şey değiştirilemez.',
  },
} as const satisfies TextTable);
