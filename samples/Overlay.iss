; Kelvira sample: an overlay icon on the taskbar button, described for screen readers in the
; language of the installation.
;
; What the taskbar button shows: while Setup installs, a small blue dot over the installer's
; button (busy.ico), and a tooltip on its thumbnail that says what is being installed. A screen
; reader speaks the dot by the description given with it, in the language the user chose: English,
; or Japanese ("インストール中", installing). Once the files are in place, the dot goes and the
; tooltip says that the installation is complete, on to the wizard's last page.
;
; Every text comes from [CustomMessages], one line per language, and goes to the W forms as it is.
; The overlay is set when the installation starts, before the wizard of Inno Setup 6.4 and later
; has its taskbar button: Kelvira keeps it and shows it as soon as the button is there.
;
; Saved as UTF-8 with a byte order mark: the compilers up to 6.2 read a script without one in the
; system's code page, and the Japanese texts would not survive.
;
; Compile it where it lies in the release archive: it includes ..\Kelvira.iss, which finds the DLL
; in ..\x86; the icon lies beside it.

[Setup]
AppName=Kelvira Overlay Sample
AppVersion=1.0
DefaultDirName={autopf}\Kelvira Overlay Sample
DisableProgramGroupPage=yes
Uninstallable=no

[Languages]
Name: "en"; MessagesFile: "compiler:Default.isl"
Name: "ja"; MessagesFile: "compiler:Languages\Japanese.isl"

[CustomMessages]
en.OverlayBusy=Installing
ja.OverlayBusy=インストール中
en.TipInstalling=Installing %1
ja.TipInstalling=%1 をインストールしています
en.TipDone=%1 is installed
ja.TipDone=%1 のインストールが完了しました

[Files]
Source: "busy.ico"; Flags: dontcopy

#include "..\Kelvira.iss"

[Code]
const
  AppName = '{#SetupSetting("AppName")}';

procedure CurStepChanged(CurStep: TSetupStep);
begin
  case CurStep of
    ssInstall:
      begin
        ExtractTemporaryFile('busy.ico');
        SetTaskBarOverlayIconW(0, KelviraLoadOverlayIcon(ExpandConstant('{tmp}\busy.ico')),
          CustomMessage('OverlayBusy'));
        SetTaskBarToolTipW(0, FmtMessage(CustomMessage('TipInstalling'), [AppName]));
      end;
    { The last step with the wizard on the screen: ssDone comes only once the user has left the
      last page. }
    ssPostInstall:
      begin
        SetTaskBarOverlayIconW(0, 0, '');
        SetTaskBarToolTipW(0, FmtMessage(CustomMessage('TipDone'), [AppName]));
      end;
  end;
end;
