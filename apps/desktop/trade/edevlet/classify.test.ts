import { describe, expect, it } from 'vitest';
import { classifyEdevletStatus, edevletModelText } from './classify';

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

describe('edevletModelText', () => {
  it.each([
    ['Marka: Apple, Pazar Adı: iPhone 13, Model Bilgileri: A2633', 'Apple · iPhone 13'],
    ['Marka: Apple, Pazar Adı: Apple iPhone 13, Model Bilgileri: A2633', 'Apple iPhone 13'],
    // The dotted spelling of the label counts too, and the brand test ignores case and signs.
    ['Marka: SAMSUNG, Pazar Adi: Galaxy-S23 (samsung), Model Bilgileri: SM-S911B', 'Galaxy-S23 (samsung)'],
    ['Marka: Apple, Model Bilgileri: A2633', 'Apple · A2633'],
    ['Model Bilgileri: A2633', 'A2633'],
    ['Pazar Adı: iPhone 13', 'iPhone 13'],
    ['Marka: -, Model Bilgileri: A2633', 'A2633'],
    ['Marka: —', null],
    ['Marka: Apple', null],
    ['  – - ', null],
    ['', null],
    ['  Apple iPhone 13  ', 'Apple iPhone 13'],
    // A comma inside a value is kept; only a comma before the next label ends it.
    ['Marka: Xiaomi, Pazar Adı: Redmi Note 12, 128GB, Model Bilgileri: 23021RAAEG', 'Xiaomi · Redmi Note 12, 128GB'],
    // Labels are case-sensitive.
    ['marka: Apple, pazar adı: iPhone 13', null],
  ] as const)('%j gives %j', (text, shown) => {
    expect(edevletModelText(text)).toBe(shown);
  });
});
