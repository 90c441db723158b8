// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HistoryButtons } from '../layout/HistoryButtons';
import { resetHistoryPositionForTests, useHistoryTracking } from '../layout/historyPosition';
import { AuthProvider } from './AuthContext';
import type { AuthService } from './createAuth';
import { RecoveryProvider } from './RecoveryContext';
import { SignedOutRoutes } from './SignedOutRoutes';
import { TEST_PATIENCE_MS, patiently } from '../testing/patience';

const auth = {
  client: {},
  takeInterruptedReset: () => Promise.resolve(false),
  sessionExpired: () => false,
  entryNotRemoved: () => false,
} as unknown as AuthService;

/** The signed-out screens over a sign-in service, at the given path. */
function renderSignedOut(path: string, service: AuthService) {
  window.history.replaceState(null, '', path);
  return render(
    <AuthProvider auth={service}>
      <RecoveryProvider>
        <SignedOutRoutes session={null} />
      </RecoveryProvider>
    </AuthProvider>,
  );
}

function mount(path: string) {
  resetHistoryPositionForTests();
  return renderSignedOut(path, auth);
}

/** Fills the sign-up form with the given names and otherwise good values. */
function fillSignUp(firstName: string, lastName: string) {
  fireEvent.change(screen.getByLabelText('Ad'), { target: { value: firstName } });
  fireEvent.change(screen.getByLabelText('Soyad'), { target: { value: lastName } });
  fireEvent.change(screen.getByLabelText('E-posta'), { target: { value: 'ayse@ulmora.test' } });
  fireEvent.change(screen.getByLabelText('Şifre'), { target: { value: 'uzun-sifre-1' } });
  fireEvent.change(screen.getByLabelText('Şifre (tekrar)'), { target: { value: 'uzun-sifre-1' } });
}

// The other two screens are loaded on demand; under a loaded test run that takes a while.
const LOADED = patiently;
vi.setConfig({ testTimeout: TEST_PATIENCE_MS });
const heading = (name: string) => screen.findByRole('heading', { name }, LOADED);
const signInShown = () => screen.findByRole('button', { name: 'Giriş yap' }, LOADED);
const where = () => window.location.pathname + window.location.search;

/** Back or forward as the browser goes: the address moves first, the page hears of it later. */
async function travel(delta: -1 | 1) {
  const arrived = new Promise((resolve) => window.addEventListener('popstate', resolve, { once: true }));
  window.history.go(delta);
  await act(() => arrived);
}

beforeEach(() => window.localStorage.clear());
afterEach(cleanup);

describe('the signed-out screens', () => {
  it('go between sign-in, sign-up and reset by their links, and back and forward over them', async () => {
    mount('/');
    await signInShown();
    const start = window.history.length;
    fireEvent.click(screen.getByRole('link', { name: 'Hesap oluştur' }));
    await heading('Hesap oluştur');
    expect(where()).toBe('/sign-up');
    expect(document.activeElement).toBe(screen.getByLabelText('Ad'));
    fireEvent.click(screen.getByRole('link', { name: 'Hesabım var, giriş yapayım' }));
    await signInShown();
    expect(document.activeElement).toBe(screen.getByLabelText('E-posta'));

    fireEvent.change(screen.getByLabelText('E-posta'), { target: { value: '  Sahip@ulmora.test ' } });
    fireEvent.click(screen.getByRole('link', { name: 'Şifremi unuttum' }));
    await heading('Şifre sıfırlama');
    expect(where()).toBe('/forgot?email=Sahip%40ulmora.test');
    expect((screen.getByLabelText('E-posta') as HTMLInputElement).value).toBe('Sahip@ulmora.test');
    expect(window.history.length).toBe(start + 3);

    await travel(-1);
    await signInShown();
    expect(where()).toBe('/');
    await travel(-1);
    await heading('Hesap oluştur');
    await travel(1);
    await signInShown();
    await travel(1);
    await heading('Şifre sıfırlama');
    expect(where()).toBe('/forgot?email=Sahip%40ulmora.test');
  });

  it('"Girişe dön" leads back to the sign-in screen with a new entry', async () => {
    mount('/forgot');
    await heading('Şifre sıfırlama');
    const start = window.history.length;
    fireEvent.click(screen.getByRole('link', { name: 'Girişe dön' }));
    await signInShown();
    expect(where()).toBe('/');
    expect(window.history.length).toBe(start + 1);
  });

  it.each([
    ['an unknown path', '/repairs/123', null],
    ['a signed-in section with its query', '/contacts?q=ali', null],
    ['the sign-up path written otherwise', '/Sign-Up/', 'Hesap oluştur'],
    ['the reset path with a trailing slash', '/forgot/', 'Şifre sıfırlama'],
  ])('take %s as the router did', async (_name, path, screenHeading) => {
    mount(path);
    const start = window.history.length;
    if (screenHeading) {
      await heading(screenHeading);
      expect(where()).toBe(path);
    } else {
      await signInShown();
      // Replaced, not added to: back does not lead to the unknown path.
      await waitFor(() => expect(where()).toBe('/'));
      expect(window.history.length).toBe(start);
    }
  });

  it('leave a click with a modifier, another button or another target to the browser', async () => {
    mount('/');
    await signInShown();
    const link = screen.getByRole('link', { name: 'Hesap oluştur' });
    expect(link.getAttribute('href')).toBe('/sign-up');
    for (const init of [{ ctrlKey: true }, { shiftKey: true }, { metaKey: true }, { altKey: true }, { button: 1 }]) {
      const click = new MouseEvent('click', { bubbles: true, cancelable: true, ...init });
      act(() => void link.dispatchEvent(click));
      expect(click.defaultPrevented).toBe(false);
      expect(where()).toBe('/');
    }
    // A click on a link to where the window already is replaces the entry, as the router's links did.
    const start = window.history.length;
    fireEvent.click(screen.getByRole('link', { name: 'Hesap oluştur' }));
    await heading('Hesap oluştur');
    fireEvent.click(screen.getByRole('link', { name: 'Hesabım var, giriş yapayım' }));
    await signInShown();
    expect(window.history.length).toBe(start + 2);
  });

  it('write entries that the router of the signed-in part takes over and the history buttons count', async () => {
    const { unmount } = mount('/');
    await signInShown();
    fireEvent.click(screen.getByRole('link', { name: 'Hesap oluştur' }));
    await heading('Hesap oluştur');
    fireEvent.click(screen.getByRole('link', { name: 'Hesabım var, giriş yapayım' }));
    await signInShown();
    expect(window.history.state).toMatchObject({ idx: 2, key: expect.any(String) });
    unmount();

    // Signed in where the signed-out screens left the window: two entries behind it.
    function Page() {
      useHistoryTracking();
      return <HistoryButtons />;
    }
    const router = createBrowserRouter([{ path: '*', element: <Page /> }]);
    render(<RouterProvider router={router} />);
    const back = () => screen.getByRole('button', { name: 'Geri' }) as HTMLButtonElement;
    const forward = () => screen.getByRole('button', { name: 'İleri' }) as HTMLButtonElement;
    expect(back().disabled).toBe(false);
    expect(forward().disabled).toBe(true);
    await act(() => router.navigate(-1));
    await waitFor(() => expect(router.state.location.pathname).toBe('/sign-up'));
    await waitFor(() => expect(forward().disabled).toBe(false));
    await act(() => router.navigate(-1));
    await waitFor(() => expect(router.state.location.pathname).toBe('/'));
    expect(back().disabled).toBe(true);
    router.dispose();
  });
});

describe('the signed-out writes', () => {
  /** A sign-in service that answers each call only when the test says so, counting the calls. */
  function slowService() {
    const calls: string[] = [];
    let answer!: () => void;
    const answered = new Promise<void>((resolve) => (answer = resolve));
    const slow = (name: string) => async () => {
      calls.push(name);
      await answered;
      return { data: { session: null, user: null }, error: { message: 'refused', status: 400 } };
    };
    const service = {
      client: { signUp: slow('signUp'), resetPasswordForEmail: slow('resetPasswordForEmail') },
      takeInterruptedReset: () => Promise.resolve(false),
    } as unknown as AuthService;
    return { service, calls, answer };
  }

  it.each([
    {
      name: 'sign-up',
      path: '/sign-up',
      fill: () => fillSignUp('Ayşe', 'Kaya'),
      button: 'Hesap oluştur',
      call: 'signUp',
    },
    {
      name: 'reset code',
      path: '/forgot',
      fill() {
        fireEvent.change(screen.getByLabelText('E-posta'), { target: { value: 'ayse@ulmora.test' } });
      },
      button: 'Kod gönder',
      call: 'resetPasswordForEmail',
    },
  ])('$name: two presses before the page renders again ask the service once', async (c) => {
    const { service, calls, answer } = slowService();
    renderSignedOut(c.path, service);
    const press = (await screen.findByRole('button', { name: c.button }, LOADED)) as HTMLButtonElement;
    c.fill();
    act(() => {
      press.click();
      press.click();
    });
    await waitFor(() => expect(calls).toEqual([c.call]));
    await act(async () => answer());
    await waitFor(() => expect(press.disabled).toBe(false));
    expect(calls).toEqual([c.call]);
  });
});

describe('the sign-up names', () => {
  it.each([
    ['only combining marks', '\u0301', '\u0308'],
    ['only blank braille cells', '\u2800', '\u2800'],
    ['only private-use characters', '\ue000', '\ue001'],
    ['a null notehead and an object replacement character', '\u{1d159}', '\ufffc'],
    ['only byte-order marks', '\ufeff', '\ufeff'],
    ['only no-break spaces', '\u00a0\u00a0', '\u00a0'],
  ])('refuses a name of %s under "Ad" and asks the service nothing', async (_, firstName, lastName) => {
    const calls: unknown[] = [];
    const service = {
      client: {
        signUp: async (request: unknown) => {
          calls.push(request);
          return { data: { session: null, user: null }, error: null };
        },
      },
      takeInterruptedReset: () => Promise.resolve(false),
    } as unknown as AuthService;
    renderSignedOut('/sign-up', service);
    const press = await screen.findByRole('button', { name: 'Hesap oluştur' }, LOADED);
    fillSignUp(firstName, lastName);
    fireEvent.click(press);
    await waitFor(() => expect(screen.getByLabelText('Ad').getAttribute('aria-invalid')).toBe('true'));
    expect(screen.getAllByText('Adınızı ve soyadınızı girin.').length).toBeGreaterThan(0);
    await act(async () => {});
    expect(calls).toEqual([]);
  });
});
