#include "app/startup.h"

#include <string>

#include "app/dm_unit.h"
#include "app/main_form.h"
#include "chart/report/pgw_chart_view.h"
#include "controls/controls_module.h"
#include "controls/lx_db_grid.h"
#include "data/data_module.h"
#include "data/db_dataset.h"
#include "designer/chart/chart_editor.h"
#include "designer/data/designer_data_module.h"
#include "designer/designer_resources.h"
#include "engine/engine_module.h"
#include "export/export_module.h"
#include "objects/objects_module.h"
#include "platform/data/ado.h"
#include "platform/data/data_source.h"
#include "platform/ui/application.h"
#include "platform/ui/data_source_link.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/std_controls.h"
#include "report/module_startup.h"

TExamBrowser StartExamBrowser(TApplication* app, const std::string& exeFolder) {
    RegisterDataSourceLinks();
    // The report generator's modules: the engine and preview, the export filters, the extra
    // report objects, the data-set adapter and the designer's texts, before the first report is
    // made.
    RegisterEngineModule();
    RegisterExportModule();
    RegisterObjectsModule();
    RegisterChartModule();
    RegisterDBDatasetClasses();
    RegisterDataModule();
    RegisterControlsModule();
    RegisterDesignerModule();
    RegisterChartEditorModule();
    RegisterDesignerDataModule();
    StartModules();
    app->SetTitle("Lumetra");
    TExamBrowser b;
    b.MainForm = new TMainForm(app, exeFolder);
    if (!app->MainForm()) app->SetMainForm(b.MainForm);
    b.DataModule = new TDM(app);
    b.MainForm->CreateImageForm();
    b.MainForm->DBGridX->SetDataSource(b.DataModule->MDC);
    b.MainForm->db->SetDataSet(b.DataModule->Mqry);
    b.DataModule->Mqry->AfterScroll = [form = b.MainForm](TDataSet*) { form->ExamQueryScrolled(); };
    // Told once the main window shows, in it, so the user sees where "..." is.
    if (!b.DataModule->OpenError().empty()) {
        TMainForm* form = b.MainForm;
        const std::string reason = b.DataModule->OpenError();
        app->PostCall(form, [form, reason] { form->ShowDatabaseError(reason); });
    }
    return b;
}
