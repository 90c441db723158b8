import { freezeTexts, type TextTable } from './types';

/** Invitation codes and the pending invitations of the team section. */
export const inviteTexts = freezeTexts({
  inviteTitle: 'Çalışan davet et',
  inviteRole: 'Rol',
  inviteBranches: 'Hangi şubelerde çalışacak?',
  createCode: 'Davet kodu oluştur',
  codeReady: 'Davet kodu',
  codeExpires: (day: string) => `${day} tarihine kadar geçerli, tek kullanımlık.`,
  share: 'Paylaş',
  newCode: 'Yeni kod oluştur',
  pending: 'Bekleyen davetler',
  noPending: 'Bekleyen davet yok.',
  // The last day, and an invitation already past, both read "Son gün".
  daysLeft: (n: number) => (n <= 1 ? 'Son gün' : `${n} gün kaldı`),
  cancelInvite: 'İptal et',
  cancelConfirm: (code: string) => `${code} kodu iptal edilsin mi? Bu kodla artık katılınamaz.`,
  keep: 'Vazgeç',
  shareMessage: (shopName: string, code: string) =>
    `${shopName} sizi Ulmora'ya davet ediyor. Uygulamayı açıp "Davet kodum var" deyin ve bu kodu girin: ${code}`,
} as const satisfies TextTable);
