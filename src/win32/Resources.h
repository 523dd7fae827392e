// SPDX-License-Identifier: MIT

#pragma once

// The numbers of the program's resources and of the dialogs' controls, shared by the
// resource script (resources/quorvane.rc) and the code. Plain definitions only: the
// resource compiler reads this file too.

#define QUORVANE_ICON 1
#define QUORVANE_ABOUT_LOGO 2

#define QUORVANE_FIND_DIALOG 100
#define QUORVANE_ABOUT_DIALOG 101

// A dialog control's id is its control number plus this, clear of IDOK and IDCANCEL
// (1 and 2), which the dialog manager gives Enter and Esc.
#define QUORVANE_CONTROL_BASE 1000

#define FIND_PROMPT 1001
#define FIND_ENTRY 1002
#define FIND_DIRECTION 1003
#define FIND_UP 1004
#define FIND_DOWN 1005
#define FIND_MATCH_CASE 1006
#define FIND_NEXT 1007
#define FIND_CANCEL 1008

#define ABOUT_TITLE_FRAME 1001
#define ABOUT_SHADOW_TEXT 1002
#define ABOUT_FACE_TEXT 1003
#define ABOUT_TERMS_LINE 1004
#define ABOUT_LOWER_FRAME 1005
#define ABOUT_PICTURE_FRAME 1006
#define ABOUT_MAKER_PARAGRAPH 1007
#define ABOUT_LOGO 1008
#define ABOUT_CONTACT_HEADING 1009
#define ABOUT_OK 1010
#define ABOUT_MAKER_LINE 1011
#define ABOUT_WEB_LINE 1012
#define ABOUT_EMAIL_LINE 1013
