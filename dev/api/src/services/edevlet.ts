/**
 * The API's reading of the e-Devlet register's status sentence: the same
 * phrases the desktop program falls back on when it cannot reach the API.
 */
const PHRASES: Record<'registered' | 'unregistered' | 'stolen', string[]> = {
  registered: [
    'IMEI NUMARASI KAYITLI',
    'ITHALAT YOLUYLA KAYDEDILEN IMEI',
    'IMALAT YOLUYLA KAYDEDILEN IMEI',
    'YOLCU BERABERINDE KAYDEDILEN CIHAZ',
  ],
  unregistered: ['KAYITDISI OLDUGU TESPIT EDILEN IMEI', 'KAYIT BULUNAMADI', 'IMEI NUMARASI KAYITLI DEGIL'],
  stolen: ['CALINTI IMEI', 'KAYIP IMEI', 'CALINTI OLARAK IHBAR EDILEN IMEI', 'KAYIP OLARAK IHBAR EDILEN IMEI'],
};

export function classifyStatus(text: string): 'registered' | 'unregistered' | 'stolen' | null {
  const plain = text
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/ı/g, 'i')
    .toUpperCase()
    .trim()
    .replace(/\s+/g, ' ');
  for (const [result, phrases] of Object.entries(PHRASES) as [keyof typeof PHRASES, string[]][]) {
    if (phrases.includes(plain)) return result;
  }
  return null;
}
