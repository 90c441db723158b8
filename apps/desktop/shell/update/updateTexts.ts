import { MAKER_SITE_URL } from '../../domain';

/** The maker's download page. */
export const DOWNLOAD_PAGE_URL = `${MAKER_SITE_URL}/indir/`;

const siteDomain = new URL(MAKER_SITE_URL).hostname;

/** Texts of the update notice and the update-required screen. */
export const updateTexts = Object.freeze({
  noticeTitle: (version: string) => `Yeni sürüm hazır: ${version}`,
  noticeHint: 'Güncelleme birkaç saniye sürer; uygulama kapanıp yeniden açılır.',
  install: 'Güncelle',
  installingUnknown: 'İndiriliyor…',
  installing: (percent: number) => `İndiriliyor… %${percent}`,
  failed: 'Güncelleme tamamlanamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.',
  retry: 'Tekrar dene',
  manualDownload: `${siteDomain}'tan indir`,
});
