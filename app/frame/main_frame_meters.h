#pragma once
// The master level meters follow the playback from the frame's heartbeat:
// the master peaks the mixer queued for output positions heard by now go to
// the meters (the highest of each side since the last tick), and the meters
// are reset when a playback starts and when it ends; what is still queued at
// the end is dropped. User-interface thread; allocates nothing.

// One heartbeat: `playing` is whether a playback runs now.
void FollowMasterMeters(bool playing);
