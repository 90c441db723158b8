// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { createBrowserRouter, RouterProvider, useNavigate } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ThemeProvider, useTheme } from '../theme/ThemeProvider';
import { HistoryButtons } from './HistoryButtons';
import { resetHistoryPositionForTests, useHistoryTracking } from './historyPosition';
import { SidebarResizer } from './SidebarResizer';
import { readSidebarWidth, useSidebarWidth } from './useSidebarWidth';
import { defaultZoom, readZoom, useZoom } from './useZoom';
import { inProcess } from '../testing/patience';

function setScreenWidth(width: number) {
  Object.defineProperty(window.screen, 'width', { value: width, configurable: true });
}

function desktopBridge() {
  const calls: Array<[string, Record<string, unknown> | undefined]> = [];
  window.__ULMORA__ = {
    desktop: true,
    invoke: (command, args) => {
      calls.push([command, args]);
      return Promise.resolve(null);
    },
  };
  return calls;
}

beforeEach(() => {
  window.localStorage.clear();
  setScreenWidth(1366);
});

afterEach(() => {
  cleanup();
  delete window.__ULMORA__;
});

describe('zoom', () => {
  it.each([
    ['1.1 on a screen 1,920 wide', 1920, null, 1.1],
    ['1 on a smaller screen', 1366, null, 1],
    ['a stored step', 1366, '1.35', 1.35],
    ['the default for a stored value that is no step', 1920, '1.25', 1.1],
    ['the default for rubbish', 1366, 'büyük', 1],
  ])('starts at %s', (_name, width, stored, expected) => {
    setScreenWidth(width);
    if (stored !== null) window.localStorage.setItem('ulmora.zoom', stored);
    expect(readZoom()).toBe(expected);
  });

  it('applies the zoom to the webview at mount and on every change, and stores it', () => {
    const calls = desktopBridge();
    const { result } = renderHook(() => useZoom());
    act(() => result.current.setZoom(1.2));
    expect(calls).toEqual([
      ['plugin:webview|set_webview_zoom', { label: 'main', value: 1 }],
      ['plugin:webview|set_webview_zoom', { label: 'main', value: 1.2 }],
    ]);
    expect(window.localStorage.getItem('ulmora.zoom')).toBe('1.2');
  });

  it('steps with Ctrl and the keys, staying within the steps, and Ctrl+0 returns to the default', () => {
    desktopBridge();
    setScreenWidth(1920);
    window.localStorage.setItem('ulmora.zoom', '1.35');
    const { result } = renderHook(() => useZoom());
    const key = (init: KeyboardEventInit) => {
      const event = new KeyboardEvent('keydown', { ...init, cancelable: true });
      act(() => void window.dispatchEvent(event));
      return event.defaultPrevented;
    };
    expect(key({ key: '+', ctrlKey: true })).toBe(true);
    expect(result.current.zoom).toBe(1.5);
    key({ key: '=', ctrlKey: true });
    expect(result.current.zoom).toBe(1.5);
    key({ key: '0', metaKey: true });
    expect(result.current.zoom).toBe(1.1);
    for (let i = 0; i < 5; i++) key({ key: '-', ctrlKey: true });
    expect(result.current.zoom).toBe(0.9);
    expect(key({ key: 'a', ctrlKey: true })).toBe(false);
    expect(key({ key: '+' })).toBe(false);
  });

  it('outside the desktop host takes the keys and stores the choice, but zooms nothing', () => {
    const { result } = renderHook(() => useZoom());
    const event = new KeyboardEvent('keydown', { key: '+', ctrlKey: true, cancelable: true });
    act(() => void window.dispatchEvent(event));
    expect(event.defaultPrevented).toBe(true);
    expect(result.current.zoom).toBe(1.1);
    expect(window.localStorage.getItem('ulmora.zoom')).toBe('1.1');
    act(() => result.current.setZoom(1.5));
    expect(window.localStorage.getItem('ulmora.zoom')).toBe('1.5');
    expect(window.__ULMORA__).toBeUndefined();
    expect(defaultZoom(1800)).toBe(1.1);
  });
});

describe('sidebar width', () => {
  it.each([
    ['nothing stored', null, 248],
    ['1000', '1000', 400],
    ['150', '150', 200],
    ['0', '0', 248],
    ['rubbish', 'geniş', 248],
    ['a fraction', '250.6', 251],
  ])('reads %s as %i', (_name, stored, expected) => {
    if (stored !== null) window.localStorage.setItem('ulmora.sidebarWidth', stored);
    expect(readSidebarWidth()).toBe(expected);
  });

  function Sidebar() {
    const { width, setWidth } = useSidebarWidth();
    return <SidebarResizer width={width} onChange={setWidth} />;
  }

  it('moves with the arrows, 40 px with Shift, within the limits; Home and a double click restore 248', () => {
    window.localStorage.setItem('ulmora.sidebarWidth', '210');
    render(<Sidebar />);
    const handle = screen.getByRole('separator');
    expect(handle.getAttribute('aria-valuenow')).toBe('210');
    fireEvent.keyDown(handle, { key: 'ArrowLeft', shiftKey: true });
    expect(handle.getAttribute('aria-valuenow')).toBe('200');
    fireEvent.keyDown(handle, { key: 'ArrowRight' });
    expect(handle.getAttribute('aria-valuenow')).toBe('212');
    expect(window.localStorage.getItem('ulmora.sidebarWidth')).toBe('212');
    fireEvent.keyDown(handle, { key: 'Home' });
    expect(handle.getAttribute('aria-valuenow')).toBe('248');
    fireEvent.keyDown(handle, { key: 'ArrowRight', shiftKey: true });
    fireEvent.doubleClick(handle);
    expect(handle.getAttribute('aria-valuenow')).toBe('248');
  });
});

describe('back and forward', () => {
  function Page({ name }: { name: string }) {
    const navigate = useNavigate();
    useHistoryTracking();
    return (
      <>
        <HistoryButtons />
        <p>{name}</p>
        <button type="button" onClick={() => void navigate(`/${name}x`)}>
          ileri git
        </button>
      </>
    );
  }

  it('after going back twice and then opening another page, forward is disabled', async () => {
    // A browser router keeps the history index that the buttons read.
    window.history.replaceState(null, '', '/');
    resetHistoryPositionForTests();
    const router = createBrowserRouter([{ path: '*', element: <PageAt /> }]);
    function PageAt() {
      return <Page name={window.location.pathname.slice(1) || 'a'} />;
    }
    render(<RouterProvider router={router} />);
    const back = () => screen.getByRole('button', { name: 'Geri' }) as HTMLButtonElement;
    const forward = () => screen.getByRole('button', { name: 'İleri' }) as HTMLButtonElement;
    expect(back().disabled).toBe(true);
    await act(() => router.navigate('/b'));
    await act(() => router.navigate('/c'));
    expect(back().disabled).toBe(false);
    expect(forward().disabled).toBe(true);
    await act(() => router.navigate(-1));
    await act(() => router.navigate(-1));
    await vi.waitFor(() => expect(forward().disabled).toBe(false), inProcess);
    await act(() => router.navigate('/d'));
    expect(forward().disabled).toBe(true);
    expect(back().title).toBe('Geri (Alt+←)');

    // The mouse's back button: its press and release lose their default, the release goes back.
    const press = new MouseEvent('mousedown', { button: 3, cancelable: true, bubbles: true });
    const release = new MouseEvent('mouseup', { button: 3, cancelable: true, bubbles: true });
    act(() => void window.dispatchEvent(press));
    expect(press.defaultPrevented).toBe(true);
    await act(async () => void window.dispatchEvent(release));
    expect(release.defaultPrevented).toBe(true);
    // The entries were '/', '/b', '/c'; twice back, then '/d' replaced the ones ahead: back leads to '/'.
    await vi.waitFor(() => expect(router.state.location.pathname).toBe('/'), inProcess);
    await act(async () => void window.dispatchEvent(new MouseEvent('mouseup', { button: 4, cancelable: true })));
    await vi.waitFor(() => expect(router.state.location.pathname).toBe('/d'), inProcess);
  });
  it('a press that comes before the page has re-rendered is judged by where the window now stands', async () => {
    window.history.replaceState(null, '', '/');
    resetHistoryPositionForTests();
    const router = createBrowserRouter([{ path: '*', element: <Page name="a" /> }]);
    render(<RouterProvider router={router} />);
    await act(() => router.navigate('/b'));
    const go = vi.spyOn(window.history, 'go');
    const mouse = (button: number) => window.dispatchEvent(new MouseEvent('mouseup', { button, cancelable: true }));
    // The router tells its subscribers as soon as the window has moved; inside act the page renders only after.
    const arrival = (pathname: string) =>
      new Promise<void>((resolve) => {
        const stop = router.subscribe((state) => {
          if (state.location.pathname !== pathname) return;
          stop();
          resolve();
        });
      });
    try {
      // Back, and forward the moment back has arrived, while the buttons still show '/b' with nothing ahead.
      await act(async () => {
        const back = arrival('/').then(() => mouse(4));
        mouse(3);
        await back;
        expect(go.mock.calls).toEqual([[-1], [1]]);
        await arrival('/b');
      });
      expect(router.state.location.pathname).toBe('/b');
      // Back, and back again at the first entry while the buttons still show '/b': that would leave the program.
      await act(async () => {
        const back = arrival('/').then(() => mouse(3));
        mouse(3);
        await back;
      });
      expect(go.mock.calls).toEqual([[-1], [1], [-1]]);
      expect(router.state.location.pathname).toBe('/');
    } finally {
      go.mockRestore();
    }
  });
});

describe('theme', () => {
  it.each([
    ['"dark"', 'dark', 'dark', 'dark'],
    ['"light"', 'light', 'light', 'light'],
    ['another value as "system"', 'koyu', 'system', 'light'],
  ])('reads a stored %s', (_name, stored, pref, scheme) => {
    window.localStorage.setItem('ulmora.theme', stored);
    const { result } = renderHook(() => useTheme(), { wrapper: ThemeProvider });
    expect(result.current.pref).toBe(pref);
    expect(result.current.scheme).toBe(scheme);
    expect(document.documentElement.getAttribute('data-theme')).toBe(scheme);
  });

  it('stores a new preference and writes the scheme onto the root', () => {
    const { result } = renderHook(() => useTheme(), { wrapper: ThemeProvider });
    act(() => result.current.setPref('dark'));
    expect(window.localStorage.getItem('ulmora.theme')).toBe('dark');
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
  });
});
