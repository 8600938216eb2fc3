#include "app/GuiApp.h"

#include "app/CoreModel.h"
#include "app/MainWindow.h"
#include "app/ModalDialogs.h"
#include "canvas/GuiCircuit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>

namespace {

GuiApp* the_app = nullptr;

}

GuiApp::GuiApp(int& argc, char** argv) : QApplication(argc, argv)
{
    the_app = this;
    setOrganizationName(QStringLiteral("Tavrion"));
    setApplicationName(QStringLiteral("Tavrion"));
    QIcon::setFallbackSearchPaths(QIcon::fallbackSearchPaths() << QStringLiteral(":Icons"));
    _create_windows();
}

GuiApp::~GuiApp()
{
    // The canvas holds items of the document's circuit: it lets go of them
    // before the document goes.
    _gui_circuit->clear();
    _core_model.reset();
    _gui_circuit.reset();
    the_app = nullptr;
}

GuiApp* GuiApp::instance()
{
    return the_app;
}

void GuiApp::_create_windows()
{
    _core_model = std::make_unique<CoreModel>(this);
    _gui_circuit = std::make_unique<GuiCircuit>(this);
    CoreModel::set_active(_core_model.get());
}

QString GuiApp::run_file_dialog(const QString& title, const QString& filter, int mode, const QString& preset)
{
    QFileDialog dialog(_main_window, title);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setAcceptMode(mode == 1 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!preset.isEmpty())
        dialog.selectFile(QFileInfo(preset).fileName());
    if (run_modal_dialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}
