#pragma once
// What the message loop asks of the crash guard when an error object escapes
// the handling of a message: the troubleshooting report (crash report, crash
// log, the "Troubleshooting" dialog, which may end the program). Until the
// dialog is built and installs its own, the stand-in writes the report to the
// log and shows it in the program's message box (head-less: logged, answered
// by default), and the program goes on.

class ITroubleshootingServices {
public:
    virtual ~ITroubleshootingServices() = default;
    // Reports the error; returns when the program goes on.
    virtual void ShowTroubleshootingDialog(const char* report) = 0;
};

// The installed services, else the stand-in.
ITroubleshootingServices& TroubleshootingServices();
// Installs services (null restores the stand-in). The caller keeps ownership.
void SetTroubleshootingServices(ITroubleshootingServices* services);
