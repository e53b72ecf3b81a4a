#include "controls/controls_module.h"

#include "controls/lx_button.h"
#include "controls/lx_check_box.h"
#include "controls/lx_db_grid.h"
#include "controls/lx_dtp.h"
#include "controls/lx_edit.h"
#include "controls/lx_fil_sys.h"
#include "controls/lx_label.h"
#include "controls/lx_page_control.h"
#include "controls/lx_panel.h"
#include "controls/lx_rich_edit.h"
#include "controls/lx_splitter.h"
#include "controls/lx_tabs.h"
#include "controls/ox_browse_folder.h"
#include "controls/ox_file_dir_edit.h"
#include "controls/ox_oxlib_utils.h"
#include "controls/ox_speed_button.h"
#include "controls/ox_tool_edit.h"
#include "controls/oxl_base.h"

void RegisterControlsModule() {
    // The legacy code page must convert before any control reads or writes text in it.
    StartOxlBase();
    InstallOxCursors();
    // Each registration runs once however often it is asked for.
    RegisterFramedEditClasses();
    RegisterPanelClasses();
    RegisterLabelClasses();
    RegisterFramedRichEditClasses();
    RegisterButtonClasses();
    RegisterCheckBoxClasses();
    RegisterDateTimePickerClasses();
    RegisterPageControlClasses();
    RegisterTabControlClasses();
    RegisterSplitterClasses();
    RegisterFileListBoxClasses();
    RegisterDBGridClasses();
    RegisterOxSpeedButtonClasses();
    RegisterOxToolEditClasses();
    RegisterOxBrowseFolderClasses();
    RegisterOxFileDirEditClasses();
}
