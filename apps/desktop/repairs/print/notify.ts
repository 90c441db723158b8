import { digitsOnly, repairStatusMessage, type Repair } from '../../domain';

/** The WhatsApp click-to-chat host that the opener's URL scope admits. */
export const WHATSAPP_CHAT_URL = 'https://wa.me';

/** The customer's phone as the chat link wants it: digits only ("+90…" gives "90…"); null without any. */
export function chatPhone(phone: string | null | undefined): string | null {
  const digits = digitsOnly(phone ?? '');
  return digits === '' ? null : digits;
}

/** The click-to-chat address that opens a chat with the message typed in. */
export function whatsappUrl(phoneDigits: string, message: string): string {
  return `${WHATSAPP_CHAT_URL}/${phoneDigits}?text=${encodeURIComponent(message)}`;
}

/** The message for the ticket as it now stands; empty for a status the program does not know. */
export function customerMessage(r: Repair, shopName: string, pickupDays: number): string {
  return repairStatusMessage(r, shopName, pickupDays) ?? '';
}

/** Copies a text; false when the clipboard refuses. */
export async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}
