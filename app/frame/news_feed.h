#pragma once
// The main frame's news feed: a control of the online services that shows
// news behind the news button (7055). That control is not part of this
// build, so the frame never has one; its creation asks anyway and goes on.

class CWnd;

// Would make the frame's news feed control and bind it to the news button;
// 0: there is no control (noted once in the log), and the frame keeps none.
int CreateNewsFeed(CWnd* frame);
