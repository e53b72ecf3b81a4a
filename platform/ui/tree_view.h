#pragma once
// TTreeView: a tree of text nodes, each with an image index, a state index and a data
// pointer (the preview's outline keeps a page and a position there). Nodes show their image
// from the tree's image list and may be bold; OnExpanding lets a tree fill a node's children
// only when it is first opened.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"

class QTreeWidgetItem;
class TImageList;
class TTreeView;
class TTreeNodes;

class TTreeNode {
public:
    const std::string& Text() const { return text_; }
    void SetText(const std::string& value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int value) { selectedIndex_ = value; }
    int StateIndex() const { return stateIndex_; }
    void SetStateIndex(int value) { stateIndex_ = value; }
    void* Data() const { return data_; }
    void SetData(void* value) { data_ = value; }
    bool Bold() const { return bold_; }
    void SetBold(bool value);
    // Position in display order among all nodes (expanded or not).
    int AbsoluteIndex() const;

    TTreeNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TTreeNode* Item(int index) const;
    bool HasChildren() const { return !children_.empty(); }
    // Position among its siblings; depth below the top level (0).
    int Index() const;
    int Level() const;
    TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
    TTreeNode* GetNextSibling() const;
    // The next node in display order (children first).
    TTreeNode* GetNext() const;

    bool Expanded() const;
    void SetExpanded(bool value);
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;
    void SetSelected(bool value);
    void MakeVisible();
    TTreeView* TreeView() const { return tree_; }

private:
    friend class TTreeNodes;
    friend class TTreeView;
    TTreeNode() = default;
    TTreeView* tree_ = nullptr;
    TTreeNode* parent_ = nullptr;
    std::vector<TTreeNode*> children_;
    QTreeWidgetItem* item_ = nullptr;
    std::string text_;
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
    int stateIndex_ = -1;
    void* data_ = nullptr;
    bool bold_ = false;
    void showImage();
};

class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView* tree) : tree_(tree) {}
    ~TTreeNodes();
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;

    // All nodes, in display order.
    int Count() const;
    TTreeNode* Item(int index) const;
    TTreeNode* GetFirstNode() const { return top_.empty() ? nullptr : top_.front(); }
    // A node after the last sibling of sibling (at the top level when sibling is null).
    TTreeNode* Add(TTreeNode* sibling, const std::string& text);
    TTreeNode* AddObject(TTreeNode* sibling, const std::string& text, void* data);
    // A node after the last child of parent (at the top level when parent is null).
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
    TTreeNode* AddChildObject(TTreeNode* parent, const std::string& text, void* data);
    // Deletes a node with its children.
    void Delete(TTreeNode* node);
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    TTreeNode* FromItem(const QTreeWidgetItem* item) const;

private:
    friend class TTreeNode;
    void Forget(TTreeNode* node);
    TTreeView* tree_;
    std::vector<TTreeNode*> top_;
    std::vector<std::unique_ptr<TTreeNode>> all_;
    int updateCount_ = 0;
};

class TTreeView : public TWinControl {
    LUMETRA_CLASS(TTreeView, TWinControl)
public:
    explicit TTreeView(TComponent* owner);
    ~TTreeView() override;
    static void RegisterProperties(TClassBuilder<TTreeView>& b);
    TTreeNodes& Items() { return *items_; }
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);
    TTreeNode* TopItem() const;
    void SetTopItem(TTreeNode* node);
    void FullExpand();
    void FullCollapse();
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value) { hideSelection_ = value; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool ShowLines() const { return showLines_; }
    void SetShowLines(bool value);
    bool ShowRoot() const { return showRoot_; }
    void SetShowRoot(bool value);
    // bsNone: no frame around the tree; anything else the sunken frame.
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    // Node images come from this list by ImageIndex (none: no images). Not owned.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* value);
    int Indent() const;
    void SetIndent(int value);
    // The node at a point of the client area, or null.
    TTreeNode* GetNodeAt(int x, int y) const;

    // In-place editing of a node's text, only ever started by code (a read-only tree refuses).
    // OnEditing may refuse it; when the editor closes with a changed text, OnEdited may change
    // that text (the node takes what it leaves; the old text refuses the change).
    bool StartEdit(TTreeNode* node);
    bool IsEditing() const;
    TTreeNode* EditingNode() const { return editing_; }
    // The text in the open editor; empty when none is open.
    std::string EditorText() const;
    void SetEditorText(const std::string& value);
    // Closes the editor, keeping its text unless cancel.
    void EndEdit(bool cancel);

    // After the selection moved (by the user or by code).
    std::function<void(TObject* sender, TTreeNode* node)> OnChange;
    // A node is about to open, by the user or by code; allowExpansion starts true and false
    // keeps it closed. Children added here show at once.
    std::function<void(TObject* sender, TTreeNode* node, bool& allowExpansion)> OnExpanding;
    std::function<void(TObject* sender, TTreeNode* node, bool& allowEdit)> OnEditing;
    std::function<void(TObject* sender, TTreeNode* node, std::string& text)> OnEdited;

    void SelectionMoved();

protected:
    TColor DefaultColor() const override { return clWindow; }

private:
    std::unique_ptr<TTreeNodes> items_;
    bool hideSelection_ = true;
    bool readOnly_ = false;
    bool showLines_ = true;
    bool showRoot_ = true;
    TFormBorderStyle borderStyle_ = bsSingle;
    bool clearing_ = false;
    TImageList* images_ = nullptr;
    TTreeNode* editing_ = nullptr;
    void editorClosed();
    friend class TTreeNodes;
    friend class TTreeNode;
};
