import type { ComponentType } from 'react';
import { useParams } from 'react-router';
import { appTexts } from '../domain';
import { useReadyShop } from '../shell';
import { ComputerSettings } from './computer/ComputerSettings';
import { ProfileSettings } from './profile/ProfileSettings';
import { SectionNav } from './SectionNav';
import { sectionsByRole, shownSection, type SettingsSection } from './sections';
import { settingsTexts } from './settingsTexts';
import { BranchesSettings } from './shop/BranchesSettings';
import { ShopSettings } from './shop/ShopSettings';
import { TeamSettings } from './team/TeamSettings';
import './settings.css';

const sectionScreens: Record<SettingsSection, ComponentType> = {
  shop: ShopSettings,
  branches: BranchesSettings,
  team: TeamSettings,
  profile: ProfileSettings,
  computer: ComputerSettings,
};

/** "/settings/:section": the sections the role allows, one at a time. */
export function SettingsScreen() {
  const { role } = useReadyShop();
  const { id } = useParams();
  const sections = sectionsByRole[role];
  const shown = shownSection(role, id);
  const Section = sectionScreens[shown];
  return (
    <div className="set-screen">
      <h1 className="page-title">{appTexts.nav.settings}</h1>
      <div className="set-split">
        <SectionNav
          label={appTexts.nav.settings}
          className="set-nav"
          sections={sections}
          current={shown}
          text={(section) => settingsTexts.sections[section]}
          path={(section) => `/settings/${section}`}
        />
        <div className="set-content">
          {/* The section's name as its heading, so its cards do not skip a level under the page title. */}
          <h2 className="visually-hidden">{settingsTexts.sections[shown]}</h2>
          <div className={shown === 'team' ? 'set-column set-column-wide' : 'set-column'}>
            <Section key={shown} />
          </div>
        </div>
      </div>
    </div>
  );
}

export default SettingsScreen;
