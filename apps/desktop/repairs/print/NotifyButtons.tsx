import { useEffect, useRef, useState } from 'react';
import { repairActionTexts as t, type Repair } from '../../domain';
import { Button, openExternal } from '../../shell';
import { chatPhone, copyText, customerMessage, whatsappUrl } from './notify';

/** How long "Kopyalandı" stays after a copy. */
export const COPIED_MS = 1_500;

/**
 * "Müşteriye bildir": the message for the ticket's current status, sent by
 * a WhatsApp chat link or copied. The message is made afresh on every
 * drawing, so it follows the ticket's status, price, promise and link.
 */
export function NotifyButtons({
  r,
  shopName,
  pickupDays,
  disabled,
}: {
  r: Repair;
  shopName: string;
  pickupDays: number;
  disabled?: boolean;
}) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const message = customerMessage(r, shopName, pickupDays);
  const phone = chatPhone(r.contact.phone);

  const copy = async () => {
    if (!(await copyText(message))) return;
    setCopied(true);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(false), COPIED_MS);
  };

  return (
    <div className="rp-notify">
      <span className="ui-field-caption">{t.notify}</span>
      <div className="ui-row-wrap">
        <Button
          kind="second"
          disabled={disabled || !phone}
          title={phone ? undefined : t.noPhone}
          onClick={() => phone && openExternal(whatsappUrl(phone, message))}
        >
          {t.whatsapp}
        </Button>
        <Button kind="ghost" disabled={disabled} onClick={() => void copy()}>
          {copied ? t.copied : t.copyMessage}
        </Button>
      </div>
    </div>
  );
}
