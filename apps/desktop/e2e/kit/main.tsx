// A page of UI-kit pieces for the browser tests: what a real browser does
// with them (the native modal dialog, fixed positions, timers) is what
// those tests look at.
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../shell/fonts/fonts.css';
import '../../shell/styles/global.css';
import '../../shell/ui/ui.css';
import { applyStoredScheme } from '../../shell/theme/ThemeProvider';
import { themeStyleSheet } from '../../shell/theme/tokens';
import { Button, ConfirmDialog, Dialog, TextField, ToastStack, showToast } from '../../shell/ui';

let counter = 0;

function Kit() {
  const [open, setOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [confirm, setConfirm] = useState(false);
  const [answer, setAnswer] = useState('');
  const [form, setForm] = useState(false);
  const [brand, setBrand] = useState('');
  return (
    <main className="content">
      <h1 className="page-title">UI kit</h1>
      <div style={{ display: 'flex', gap: 8, flexWrap: 'wrap' }}>
        <Button onClick={() => showToast({ ok: true, title: `Kaydedildi ${++counter}` })}>Başarılı bildirim</Button>
        <Button
          kind="second"
          onClick={() => showToast({ ok: false, title: `Yazdırılamadı ${++counter}`, body: 'Yazıcıda etiket bitmiş.' })}
        >
          Hatalı bildirim
        </Button>
        <Button kind="ghost" onClick={() => setOpen(true)}>
          Pencereyi aç
        </Button>
        <label>
          <input type="checkbox" checked={busy} onChange={(e) => setBusy(e.target.checked)} /> Meşgul
        </label>
        <Button kind="ghost" onClick={() => setConfirm(true)}>
          Sil
        </Button>
        <Button kind="ghost" onClick={() => setForm(true)}>
          Model ekle
        </Button>
        <output>{answer}</output>
      </div>
      <Dialog open={open} onClose={() => !busy && setOpen(false)} title="Ödeme al">
        <p>Pencerenin içi</p>
        <Button onClick={() => setBusy((b) => !b)}>{busy ? 'Meşgul' : 'Boşta'}</Button>
      </Dialog>
      {/* A form whose first focus is not its first control: the field marked autoFocus takes it. */}
      <Dialog open={form} onClose={() => setForm(false)} title="Yeni model">
        <select aria-label="Tür" defaultValue="phone">
          <option value="phone">Telefon</option>
          <option value="computer">Bilgisayar</option>
        </select>
        <TextField label="Marka" required autoFocus value={brand} onChange={setBrand} />
        <Button onClick={() => setForm(false)}>Modeli ekle</Button>
      </Dialog>
      <ConfirmDialog
        open={confirm}
        title="Kayıt silinsin mi?"
        body="Bu işlem geri alınamaz."
        action="Sil"
        onCancel={() => {
          setConfirm(false);
          setAnswer('vazgeçildi');
        }}
        onConfirm={() => {
          setConfirm(false);
          setAnswer('silindi');
        }}
      />
      <ToastStack />
    </main>
  );
}

themeStyleSheet();
applyStoredScheme();
createRoot(document.getElementById('root')!).render(<Kit />);
