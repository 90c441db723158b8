/*
 * Pins the configuration compiled into the program, as returned by app_config. It checks the name,
 * version, identifier, front-end folder, icons, the single main window with its size limits and
 * flags, the one updater endpoint, and the content security policy character for character.
 */
#include "config/app_config.h"

#include <gtest/gtest.h>

TEST(AppConfig, IdentityWindowAndUpdater) {
  const auto& c = ulmora::app_config();
  EXPECT_EQ(c.app_name, "Ulmora");
  EXPECT_EQ(c.app_version, "0.1.2");
  EXPECT_EQ(c.identifier, "app.ulmora.desktop");
  EXPECT_EQ(c.dist_folder, "../dist");
  ASSERT_EQ(c.icons.size(), 5u);
  EXPECT_EQ(c.icons[0], "icons/32x32.png");
  EXPECT_EQ(c.icons[4], "icons/icon.ico");

  ASSERT_EQ(c.windows.size(), 1u);
  // window looks a window up by its label. It returns nullptr for an unknown label, as the check
  // on "other" shows.
  const ulmora::WindowConfig* main = c.window("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->title, "Ulmora");
  EXPECT_EQ(main->url, "index.html");
  EXPECT_EQ(main->width, 1280);
  EXPECT_EQ(main->height, 800);
  EXPECT_EQ(main->min_width, 960);
  EXPECT_EQ(main->min_height, 600);
  EXPECT_TRUE(main->resizable && main->decorations && main->visible && main->focus && main->drag_drop_enabled);
  EXPECT_FALSE(main->maximized || main->fullscreen || main->center || main->zoom_hotkeys_enabled);
  EXPECT_EQ(c.window("other"), nullptr);

  ASSERT_EQ(c.updater.endpoints.size(), 1u);
  EXPECT_EQ(c.updater.endpoints[0], "https://download.ulmora.app/desktop/latest.json");
}

TEST(AppConfig, PolicyListsTheDeploymentHosts) {
  // The served page's policy must begin with this exact string, followed by a script-src, as the
  // host tests check.
  EXPECT_EQ(ulmora::app_config().content_security_policy,
            "default-src 'self'; connect-src 'self' ipc: http://ipc.localhost ws://127.0.0.1:1420 "
            "http://127.0.0.1:8787 ws://127.0.0.1:8787 https://api.ulmora.app wss://api.ulmora.app "
            "https://*.supabase.co; style-src 'self' 'unsafe-inline'; font-src 'self' data:; img-src 'self' data:");
}
