#pragma once

/// The settings window's tab numbers, as kept in `PreferencesModel::preferencesSelectedTab`.
namespace PreferencesTab {

inline constexpr int general = 0;
inline constexpr int features = 1;
inline constexpr int automaticTiles = 2;
inline constexpr int appsSettings = 3;

} // namespace PreferencesTab
