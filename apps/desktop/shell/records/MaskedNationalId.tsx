import { contactTexts } from '../../domain';
import { errorText } from '../api/errorText';
import { useContactNationalId } from './contacts';
import './records.css';

export interface MaskedNationalIdProps {
  shopId: string;
  contactId: string;
  /** The last digits that the contact answer carries. */
  tail: string;
  label?: string;
}

/**
 * A national identity number shown as bullets and its last digits until the
 * clerk asks for the whole number. A fetched number that does not end with
 * the known digits is not shown.
 */
export function MaskedNationalId({ shopId, contactId, tail, label = contactTexts.nationalId }: MaskedNationalIdProps) {
  const reveal = useContactNationalId(shopId, contactId);
  const full = reveal.data?.nationalId;
  const shown = typeof full === 'string' && full.endsWith(tail) ? full : null;
  return (
    <div className="rec-national-id">
      <span className="ui-field-caption">{label}</span>
      <div className="rec-national-id-row">
        <span className="mono">{shown ?? `••••••••${tail}`}</span>
        {shown === null ? (
          <button type="button" className="ui-link-btn" disabled={reveal.isPending} onClick={() => reveal.mutate()}>
            {contactTexts.show}
          </button>
        ) : null}
      </div>
      {reveal.isError ? <p className="ui-field-error">{errorText(reveal.error)}</p> : null}
    </div>
  );
}
