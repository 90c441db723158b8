import { describe, expect, it } from 'vitest';
import { classifyEdevletStatus, EDEVLET_STATUS_PHRASES, plainEdevletStatus } from './edevlet';

describe('classifyEdevletStatus', () => {
  it.each([
    ['IMEI NUMARASI KAYITLI', 'registered'],
    [' IMEI NUMARASI KAYITLI ', 'registered'],
    ['İthalat Yoluyla Kaydedilen IMEI', 'registered'],
    ['imalat yoluyla kaydedilen ımeı', 'registered'],
    ['YOLCU BERABERİNDE KAYDEDİLEN CİHAZ', 'registered'],
    ['ÇALINTI  OLARAK İHBAR EDİLEN IMEI', 'stolen'],
    ['Kayıp IMEI', 'stolen'],
    ['KAYITDIŞI OLDUĞU TESPİT EDİLEN IMEI', 'unregistered'],
    ['KAYIT BULUNAMADI', 'unregistered'],
    ['IMEI NUMARASI KAYITLI DEĞİL', 'unregistered'],
    // The whole sentence must match: a full stop or a split word is no known phrase.
    ['KAYIT BULUNAMADI.', null],
    ['KAYIT DIŞI OLDUĞU TESPİT EDİLEN IMEI', null],
    ['IMEI NUMARASI KAYITLI DEĞİL, ÇALINTI', null],
    ['', null],
  ] as const)('%j reads as %s', (text, result) => {
    expect(classifyEdevletStatus(text)).toBe(result);
  });
});

describe('the status phrases', () => {
  it('are written as their plain form and belong to one class each', () => {
    const all = Object.values(EDEVLET_STATUS_PHRASES).flat();
    for (const phrase of all) expect(plainEdevletStatus(phrase)).toBe(phrase);
    expect(new Set(all).size).toBe(all.length);
  });
});
