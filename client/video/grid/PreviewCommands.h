/*
 * Fixes the numbers that menus, tool row and cells exchange, as plain compile-time integers. A
 * caller passes one to a handler, as CPVVideoWnd does when a middle click sends ID_PV_CAPTURE to
 * its cell's OnCommand, or to a privilege check, as it does with kPrivilegePreview before a
 * restart. The values follow no running order, so a new one has to be compared with the whole
 * list.
 */
#pragma once

// Command ids of the preview cells' menus, the grid's tool row and its drop-down menus, and the privileges
// and text ids they use.

// Cell commands.
constexpr int ID_PV_CLOSE = 32818;
// On and off are not neighbours (32819 and 32870), so one cannot be had from the other by adding
// 1.
constexpr int ID_PV_SOUND_ON = 32819;
constexpr int ID_PV_SOUND_OFF = 32870;
constexpr int ID_PV_CAPTURE = 32820;
constexpr int ID_PV_DEVICE_SNAPSHOT = 32798;
constexpr int ID_PV_TALKBACK = 32821;
constexpr int ID_PV_STOP_VOICE = 32851;
constexpr int ID_PV_STOP_VOICE2 = 32868;
constexpr int ID_PV_LISTEN = 32869;
constexpr int ID_PV_START_RECORD = 32880;
constexpr int ID_PV_STOP_RECORD = 32882;
constexpr int ID_PV_TOGGLE_POLLING = 32823;
constexpr int ID_PV_START_ALL_POLLING = 32833;
constexpr int ID_PV_STOP_ALL_POLLING = 32834;
constexpr int ID_PV_POLLING_EDITOR = 32824;
constexpr int ID_PV_PAGE_NEXT = 32775;
constexpr int ID_PV_PAGE_PREV = 32777;
constexpr int ID_PV_ASPECT_FULL = 32910;
constexpr int ID_PV_ASPECT_4_3 = 32912;
constexpr int ID_PV_ASPECT_16_9 = 32911;
constexpr int ID_PV_REAL_TIME = 32913;
constexpr int ID_PV_FLUENT = 32914;
constexpr int ID_PV_CLOSE_PICTURE = 32966;
constexpr int ID_PV_TOGGLE_TITLES = 32961;
// Both ends belong to the range: 32987 - 32972 + 1 gives 16 ids, and no other command may take a
// number between them.
constexpr int ID_PV_CHANNEL_FIRST = 32972;
constexpr int ID_PV_CHANNEL_LAST = 32987;
constexpr int ID_PV_CLEAR_ALARM = 33142;

// Grid commands.
constexpr int ID_GRID_LAYOUT_1 = 32838;
constexpr int ID_GRID_LAYOUT_4 = 32839;
constexpr int ID_GRID_LAYOUT_9 = 32840;
constexpr int ID_GRID_LAYOUT_16 = 32835;
constexpr int ID_GRID_LAYOUT_6 = 32947;
constexpr int ID_GRID_LAYOUT_8 = 32948;
constexpr int ID_GRID_LAYOUT_AGAIN = 32000;
constexpr int ID_GRID_PAGE_PREV = 32894;
constexpr int ID_GRID_PAGE_NEXT = 32895;
constexpr int ID_GRID_START = 32936;
// The same number as IDR_MENU_START, just as ID_GRID_STOP2 and IDR_MENU_STOP share 32005; the
// number alone does not tell a command from a menu.
constexpr int ID_GRID_START2 = 32004;
constexpr int ID_GRID_START_ALL = 32933;
constexpr int ID_GRID_STOP = 32935;
constexpr int ID_GRID_STOP2 = 32005;
constexpr int ID_GRID_STOP_ALL = 32934;
constexpr int ID_GRID_CLEAR = 32842;
constexpr int ID_GRID_CLEAR_ALL = 32843;
constexpr int ID_GRID_TALK = 32902;

// Drop-down menus of the tool row.
constexpr int IDR_MENU_STREAM_MODE = 32001;
constexpr int IDR_MENU_ASPECT = 32002;
constexpr int IDR_MENU_CAPTURE = 32003;
constexpr int IDR_MENU_START = 32004;
constexpr int IDR_MENU_STOP = 32005;

// Privileges.
constexpr int kPrivilegePreview = 621;
constexpr int kPrivilegeSound = 622;
constexpr int kPrivilegeDeviceSnapshot = 625;

// At most this many local recordings run at once.
constexpr int kMaxCellRecordings = 64;
