import { useNavigate, useParams } from 'react-router';
import { adminScreenTexts, platformAdminTexts } from '../../domain';
import { Card, EmptyView, ErrorView, errorText, LoadingView, TabButtons, useReadyShop } from '../../shell';
import { SectionNav } from '../SectionNav';
import '../settings.css';
import { AdminShopDetail } from './AdminShopDetail';
import { AdminShopList } from './AdminShopList';
import { AdminUserDetail } from './AdminUserDetail';
import { AdminUserList } from './AdminUserList';
import { AuditLog } from './AuditLog';
import { FinancePage } from './FinancePage';
import { useAdminSummary } from './queries';
import './admin.css';

const adminTabs = ['shops', 'users', 'manage'] as const;
const salesTabs = ['shops', 'users'] as const;
type AdminTab = (typeof adminTabs)[number];

const managePages = ['summary', 'finance', 'audit'] as const;
type ManagePage = (typeof managePages)[number];

/** The tabs a platform user gets: the management tab is the administrators' alone. */
export function adminTabsFor(platform: 'admin' | 'sales' | null): readonly AdminTab[] {
  return platform === 'admin' ? adminTabs : salesTabs;
}

/** "/admin/:tab/:id": every shop and user of the platform, and the administrators' management pages. */
export function AdminScreen() {
  const { platform } = useReadyShop();
  const { id, mode } = useParams();
  const navigate = useNavigate();
  const isAdmin = platform === 'admin';
  const tabs = adminTabsFor(platform);
  const tab = tabs.find((t) => t === id) ?? 'shops';

  return (
    <div className="adm-screen">
      <div className="adm-title-row">
        <h1 className="page-title">{platformAdminTexts.title}</h1>
        <TabButtons
          label={platformAdminTexts.title}
          className="ui-tab-track"
          tabClassName="adm-tab"
          options={tabs.map((t) => ({ value: t, label: platformAdminTexts.homeTabs[t] }))}
          value={tab}
          onChange={(t) => void navigate(`/admin/${t}`)}
        />
      </div>
      {tab === 'manage' ? (
        <AdminManageNav page={mode} />
      ) : (
        <div className="adm-split">
          {tab === 'shops' ? <AdminShopList shownId={mode} /> : <AdminUserList shownId={mode} />}
          <div className="adm-pane">
            {mode ? (
              tab === 'shops' ? (
                <AdminShopDetail key={mode} shopId={mode} isAdmin={isAdmin} />
              ) : (
                <AdminUserDetail key={mode} userId={mode} isAdmin={isAdmin} />
              )
            ) : (
              <EmptyView body={tab === 'shops' ? adminScreenTexts.pickShop : adminScreenTexts.pickUser} />
            )}
          </div>
        </div>
      )}
    </div>
  );
}

function AdminManageNav({ page: routePage }: { page: string | undefined }) {
  const page: ManagePage = managePages.find((p) => p === routePage) ?? 'summary';
  return (
    <div className="set-split">
      <SectionNav
        label={platformAdminTexts.homeTabs.manage}
        className="adm-subnav"
        sections={managePages}
        current={page}
        text={(p) => adminScreenTexts.manage[p]}
        path={(p) => `/admin/manage/${p}`}
      />
      <div className="adm-manage-page">
        {page === 'summary' ? <AdminSummary /> : page === 'finance' ? <FinancePage /> : <AuditLog />}
      </div>
    </div>
  );
}

function AdminSummary() {
  const summary = useAdminSummary();
  if (summary.isPending) return <LoadingView />;
  if (summary.isError) return <ErrorView message={errorText(summary.error)} onRetry={() => void summary.refetch()} />;
  return (
    <Card className="adm-stat">
      <span className="muted">{platformAdminTexts.statUsers}</span>
      <strong className="adm-stat-value">{summary.data.users.total}</strong>
      <span className="muted">{platformAdminTexts.statNewThisWeek(summary.data.users.newThisWeek)}</span>
    </Card>
  );
}

export default AdminScreen;
