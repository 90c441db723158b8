import { describe, expect, it } from 'vitest';
import { chatPhone, whatsappUrl } from './notify';

describe('the click-to-chat link', () => {
  it.each<[string | null, string | null]>([
    ['+905321112233', '905321112233'],
    ['+4915112345678', '4915112345678'],
    ['', null],
    [null, null],
  ])('phone %j gives the path %j', (phone, digits) => {
    expect(chatPhone(phone)).toBe(digits);
  });

  it('carries the message URI-encoded in `text`', () => {
    expect(whatsappUrl('905321112233', 'Merhaba Ayşe, #1042 hazır & ödendi?')).toBe(
      'https://wa.me/905321112233?text=Merhaba%20Ay%C5%9Fe%2C%20%231042%20haz%C4%B1r%20%26%20%C3%B6dendi%3F',
    );
  });
});
