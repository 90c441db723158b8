import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { balanceText, type PaymentMethod } from '../../../domain';
import { errorText } from '../../../shell/api/errorText';
import { useKeyedWrite } from '../../../shell/api/keyedWrites';
import { Calendar, DateField } from '../../../shell/calendar';
import {
  ContactPicker,
  contactKeys,
  DevicePicker,
  newDevicePick,
  TakePaymentDialog,
  useContact,
  type DevicePick,
  type PickedContact,
} from '../../../shell/records';
import { useReadyShop } from '../../../shell/shop/ActiveShopProvider';
import { Button, Card, showToast } from '../../../shell/ui';

interface Payment {
  amount: number;
  method: PaymentMethod;
  branchId: string | null;
}

/** A contact picked, its device, and an account payment taken through the dialog. */
export function RecordsBench() {
  const shop = useReadyShop();
  const queryClient = useQueryClient();
  const [contact, setContact] = useState<PickedContact | null>(null);
  const [device, setDevice] = useState<DevicePick>(newDevicePick());
  const [paying, setPaying] = useState(false);
  const [day, setDay] = useState<string | null>(null);
  const detail = useContact(shop.shopId, contact?.id);
  const open = shop.branches.filter((b) => !b.closed);

  const pay = useKeyedWrite('addAccountPayment', {
    request: ({ amount, method, branchId }: Payment) => ({
      param: { shopId: shop.shopId, contactId: contact!.id },
      json: { amount, method, direction: 'in' as const, branchId: branchId ?? open[0]!.id },
    }),
    onSuccess: () => {
      setPaying(false);
      showToast({ ok: true, title: 'Ödeme alındı' });
      return queryClient.invalidateQueries({ queryKey: contactKeys.detail(shop.shopId, contact!.id) });
    },
  });

  return (
    <div className="grid2">
      <Card title="Müşteri">
        <ContactPicker
          shopId={shop.shopId}
          value={contact}
          onChange={(next) => {
            setContact(next);
            setDevice(newDevicePick());
          }}
        />
        {detail.data ? <p data-testid="balance">{balanceText(detail.data.balance, 'Borcu yok')}</p> : null}
        <Button disabled={!contact} onClick={() => setPaying(true)}>
          Ödeme al
        </Button>
      </Card>
      <Card title="Cihaz">
        <DevicePicker shopId={shop.shopId} contactId={contact?.id ?? null} value={device} onChange={setDevice} />
      </Card>
      <Card title="Tarih">
        <DateField label="Alış tarihi" value={day} onChange={setDay} past />
        <Calendar value={day} onChange={setDay} />
      </Card>
      {paying ? (
        <TakePaymentDialog
          branches={open}
          pending={pay.isPending}
          error={pay.isError ? errorText(pay.error) : null}
          onClose={() => {
            pay.reset();
            setPaying(false);
          }}
          onSubmit={(payment, branchId, entry) => pay.mutate({ ...payment, branchId }, { entry })}
        />
      ) : null}
    </div>
  );
}
