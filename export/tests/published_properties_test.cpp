// Every filter's published properties, read through the property tables that templates,
// scripts and the inspector use: each must be there and start at its documented value.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/csv_export.h"
#include "export/image_export.h"
#include "export/mail_export.h"
#include "export/odf_export.h"
#include "export/pdf_export.h"
#include "export/rtf_export.h"
#include "export/smtp_client.h"
#include "export/text_export.h"
#include "export/txt_export.h"
#include "export/xls_export.h"
#include "export/xml_export.h"
#include "platform/core/properties.h"

namespace {

// A property and the text it starts with; nullptr: a list or object, only its presence counts.
struct Published {
    const char* name;
    const char* value;
};

struct FilterCase {
    const char* label;
    std::function<std::unique_ptr<TObject>()> make;
    std::vector<Published> properties;
};

template <class F> std::function<std::unique_ptr<TObject>()> unlisted() {
    return [] { return std::make_unique<F>(TpgwCustomExportFilter::UnlistedTag{}); };
}

} // namespace

TEST(PublishedProperties, EveryFilterPublishesItsPropertiesWithTheirStartingValues) {
    const std::vector<Published> odf = {
        {"ExportEMF", "True"},       {"ExportStyles", "True"},
        {"ExportPageBreaks", "True"}, {"OpenAfterExport", "False"},
        {"Wysiwyg", "True"},         {"Background", "True"},
        {"Creator", "Pagewright"},   {"EmptyLines", "True"},
        {"SuppressPageHeadersFooters", "False"}, {"OverwritePrompt", "False"},
        {"ShowProgress", "True"},
    };
    const std::vector<Published> image = {
        {"CropImages", "False"}, {"Monochrome", "False"}, {"OverwritePrompt", "False"}};
    std::vector<Published> jpeg = image;
    jpeg.push_back({"JPEGQuality", "90"});

    const FilterCase cases[] = {
        {"CSV",
         unlisted<TpgwCSVExport>(),
         {{"Separator", ";"},
          {"OEMCodepage", "False"},
          {"OpenAfterExport", "False"},
          {"OverwritePrompt", "False"}}},
        {"plain text",
         unlisted<TpgwSimpleTextExport>(),
         {{"PageBreaks", "True"},
          {"Frames", "False"},
          {"EmptyLines", "False"},
          {"OEMCodepage", "False"},
          {"OpenAfterExport", "False"},
          {"OverwritePrompt", "False"}}},
        {"spreadsheet document", unlisted<TpgwODSExport>(), odf},
        {"text document", unlisted<TpgwODTExport>(), odf},
        {"PDF",
         unlisted<TpgwPDFExport>(),
         {{"Compressed", "True"},
          {"EmbeddedFonts", "False"},
          {"OpenAfterExport", "False"},
          {"PrintOptimized", "False"},
          {"Outline", "False"},
          {"Background", "False"},
          {"HTMLTags", "True"},
          {"Title", ""},
          {"Author", "Pagewright"},
          {"Subject", "Pagewright PDF export"},
          {"Keywords", ""},
          {"Producer", ""},
          {"UserPassword", ""},
          {"OwnerPassword", ""},
          {"ProtectionFlags", "[ePrint,eModify,eCopy,eAnnot]"},
          {"HideToolbar", "False"},
          {"HideMenubar", "False"},
          {"HideWindowUI", "False"},
          {"FitWindow", "False"},
          {"CenterWindow", "False"},
          {"PrintScaling", "False"},
          {"OverwritePrompt", "False"}}},
        {"RTF",
         unlisted<TpgwRTFExport>(),
         {{"ExportEMF", "True"},
          {"ExportPageBreaks", "True"},
          {"ExportPictures", "True"},
          {"OpenAfterExport", "False"},
          {"Wysiwyg", "True"},
          {"Creator", "Pagewright"},
          {"SuppressPageHeadersFooters", "False"},
          {"HeaderFooterMode", "hfText"},
          {"AutoSize", "False"},
          {"OverwritePrompt", "False"},
          {"ShowDialog", "True"}}},
        {"spreadsheet XML",
         unlisted<TpgwXMLExport>(),
         {{"ExportStyles", "True"},
          {"ExportPageBreaks", "True"},
          {"OpenExcelAfterExport", "False"},
          {"ShowProgress", "True"},
          {"Wysiwyg", "True"},
          {"Background", "True"},
          {"Creator", "Pagewright"},
          {"EmptyLines", "True"},
          {"SuppressPageHeadersFooters", "False"},
          {"OverwritePrompt", "False"}}},
        {"spreadsheet automation",
         unlisted<TpgwXLSExport>(),
         {{"ExportEMF", "True"},
          {"ExportStyles", "True"},
          {"ExportPictures", "True"},
          {"MergeCells", "True"},
          {"OpenExcelAfterExport", "False"},
          {"Wysiwyg", "True"},
          {"AsText", "False"},
          {"Background", "True"},
          {"FastExport", "True"},
          {"PageBreaks", "True"},
          {"EmptyLines", "True"},
          {"SuppressPageHeadersFooters", "False"},
          {"OverwritePrompt", "False"}}},
        {"BMP", unlisted<TpgwBMPExport>(), image},
        {"TIFF", unlisted<TpgwTIFFExport>(), image},
        {"GIF", unlisted<TpgwGIFExport>(), image},
        {"JPEG", unlisted<TpgwJPEGExport>(), jpeg},
        {"dot-matrix text",
         unlisted<TpgwTXTExport>(),
         {{"ScaleWidth", "1"},
          {"ScaleHeight", "1"},
          {"Borders", "False"},
          {"Pseudogrpahic", "False"},
          {"PageBreaks", "True"},
          {"OEMCodepage", "False"},
          {"EmptyLines", "False"},
          {"LeadSpaces", "False"},
          {"PrintAfter", "False"},
          {"PrinterDialog", "True"},
          {"UseSavedProps", "True"},
          {"InitString", ""},
          {"CustomFrameSet", ""}}},
        {"e-mail",
         unlisted<TpgwMailExport>(),
         {{"Address", ""},
          {"Subject", ""},
          {"Lines", nullptr},
          {"ShowExportDialog", "True"},
          {"FromMail", ""},
          {"FromName", ""},
          {"FromCompany", ""},
          {"Signature", nullptr},
          {"SmtpHost", ""},
          {"SmtpPort", "25"},
          {"Login", ""},
          {"Password", ""},
          {"UseIniFile", "True"},
          {"LogFile", ""},
          {"TimeOut", "60"},
          {"ConfurmReading", "False"},
          {"OnSendMail", nullptr}}},
        {"SMTP client",
         [] { return std::make_unique<TpgwSMTPClient>(nullptr); },
         {{"Active", "False"},
          {"Host", "127.0.0.1"},
          {"Port", "25"},
          {"TimeOut", "60"},
          {"User", ""},
          {"Password", ""},
          {"MailFrom", ""},
          {"MailTo", ""},
          {"MailCc", ""},
          {"MailBcc", ""},
          {"MailSubject", ""},
          {"MailText", ""},
          {"MailFiles", nullptr},
          {"ShowProgress", "False"},
          {"Organization", ""},
          {"ConfirmReading", "False"}}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::unique_ptr<TObject> object = c.make();
        for (const Published& p : c.properties) {
            SCOPED_TRACE(p.name);
            EXPECT_NE(GetPropInfo(*object, p.name), nullptr);
            if (p.value && GetPropInfo(*object, p.name))
                EXPECT_EQ(GetPropText(*object, p.name), p.value);
        }
    }
}
