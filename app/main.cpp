// Project1: the receiver client. The presenter is chosen first (GTK on a display, else
// headless); then the application runs its two windows.
#include "app/PresenterLoader.h"
#include "app/ProgramPicture.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "framework/Forms.h"
#include "skin/window/TvkProvider.h"

int main(int argc, char** argv) {
  InstallProgramPresenter(argc, argv);
  TApplication application(nullptr);
  // The program's picture is the application's icon, as a program's main icon resource is.
  const std::string_view icon = ProgramPictureOf("ProgramIcon");
  Application->Icon().LoadFromBytes(
      {reinterpret_cast<const std::uint8_t*>(icon.data()), icon.size()});
  Application->Initialize();
  // Windows without a skin of their own (the update window, message boxes) are skinned by the
  // default skin manager's hook.
  InstallDialogSkinning();
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->Run();
  return 0;
}
