import { adminScreenTexts, formatPhone, platformAdminTexts } from '../../domain';
import { Button, openExternal } from '../../shell';

/** The WhatsApp click-to-chat link of a stored phone: every character but the digits dropped. */
export function whatsAppLink(phone: string): string {
  return `https://wa.me/${phone.replace(/\D/g, '')}`;
}

/** A person's phone with a button that opens a WhatsApp chat in the system browser. */
export function WhatsAppButton({ phone }: { phone: string | null }) {
  if (!phone) return <p className="muted adm-faint">{platformAdminTexts.noPhone}</p>;
  return (
    <div className="adm-phone">
      <span>{formatPhone(phone)}</span>
      <Button kind="second" onClick={() => openExternal(whatsAppLink(phone))}>
        {adminScreenTexts.whatsapp}
      </Button>
    </div>
  );
}
