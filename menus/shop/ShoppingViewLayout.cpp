// The shop's layout tables and the build that turns them, and the page's sales, into the screen.
#include "framework/widgets/ScreenTheme.h"
#include "menus/shop/ShopParts.h"
#include "menus/shop/ShoppingView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "playerdata/catalogue/Catalogue.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::GameObject;
using platform::engine::World;
namespace ui = platform::ui;
namespace T = ShopTexts;
using MenuParts::Definitions;
using ShopParts::CurrencyPicture;
using ShopParts::FallbackOf;

// ---- building

namespace {

using K = UiRow::Kind;
using A = UiRow::Anchor;

// Columns are id, kind, parent id, anchor, x, y, width, height, style and text; an empty parent
// means the object the table is built on. Build finds the parts by these ids, so a renamed row
// must be renamed there too. Positions are relative to the parent: ShopCoinsIcon at x -14 sticks
// out of its bar on the left. The vertical bands follow on from each other: the tabs end at 160 +
// 100 = 260, the focus bar starts at 264, and the view runs from 290 to 1490, where the mascot
// begins.
const UiRow kScreenRows[] = {
    {"Shop", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"ShopBack", K::Image, "Shop", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"ShopTitle", K::Label, "Shop", A::TopLeft, 40, 40, 480, 100, "title", T::kTitle},
    {"ShopCoins", K::Image, "Shop", A::TopLeft, 560, 58, 220, 64, "bar.back"},
    {"ShopCoinsIcon", K::Image, "ShopCoins", A::TopLeft, -14, 7, 50, 50, "icon"},
    {"ShopCoinsValue", K::Label, "ShopCoins", A::TopLeft, 40, 0, 170, 64, "text.small", "0"},
    {"ShopBeans", K::Image, "Shop", A::TopLeft, 820, 58, 220, 64, "bar.back"},
    {"ShopBeansIcon", K::Image, "ShopBeans", A::TopLeft, -14, 7, 50, 50, "icon"},
    {"ShopBeansValue", K::Label, "ShopBeans", A::TopLeft, 40, 0, 170, 64, "text.small", "0"},
    {"ShopOffersTab", K::Button, "Shop", A::TopLeft, 40, 160, 490, 100, "button.blue", T::kOffersTab},
    {"ShopResourcesTab", K::Button, "Shop", A::TopLeft, 550, 160, 490, 100, "button.blue", T::kResourcesTab},
    {"ShopFocus", K::Image, "Shop", A::TopLeft, 40, 264, 490, 12, "bar.fill"},
    {"ShopView", K::Group, "Shop", A::TopLeft, 0, 290, 1080, 1200, "group"},
    {"ShopKing", K::Image, "Shop", A::TopLeft, 40, 1490, 110, 110, "icon"},
    {"ShopKingBalloon", K::Image, "Shop", A::TopLeft, 170, 1495, 870, 100, "panel.light"},
    {"ShopKingText", K::Label, "ShopKingBalloon", A::Stretch, 16, 0, 0, 0, "text.dark"},
    {"ShopClose", K::Button, "Shop", A::Bottom, 0, 40, 500, 100, "button.red", T::kClose},
};

// The page: offers from x 0, resources from x 1080. Every sale is 300 x 210.
constexpr float kPageWidth = 2160, kPageHeight = 1200, kSaleWidth = 300, kSaleHeight = 210;
// Three sales fit a 1000 wide panel at x 20, 350 and 680: 300 wide with gaps of 30, and 20 left at
// the right. The four Featured rows share the middle place because one at most is shown.
// PromoTimer has y -60 to climb out of PromoOffer (70 - 60 = 10) onto the title's line while still
// hiding with the offer. PromoRedLine is centred on the old price: 177 + 3 = 180, the middle of a
// label from 150 to 210.
const UiRow kPageRows[] = {
    {"ShopDaily", K::Image, "", A::TopLeft, 40, 0, 1000, 340, "panel"},
    {"PromoTitle", K::Label, "ShopDaily", A::TopLeft, 20, 10, 600, 60, "title", T::kDailyOffer},
    {"PromoOffer", K::Group, "ShopDaily", A::TopLeft, 0, 70, 1000, 270, "group"},
    {"PromoTimer", K::Label, "PromoOffer", A::TopLeft, 680, -60, 300, 60, "text.small"},
    {"PromoIcon", K::Image, "PromoOffer", A::TopLeft, 30, 10, 220, 220, "icon"},
    {"PromoName", K::Label, "PromoOffer", A::TopLeft, 270, 10, 400, 60, "text"},
    {"PromoAmount", K::Label, "PromoOffer", A::TopLeft, 270, 70, 200, 60, "text"},
    {"PromoRealCurrency", K::Image, "PromoOffer", A::TopLeft, 270, 155, 50, 50, "icon"},
    {"PromoRealPrice", K::Label, "PromoOffer", A::TopLeft, 330, 150, 140, 60, "text"},
    {"PromoRedLine", K::Image, "PromoOffer", A::TopLeft, 265, 177, 210, 6, "button.red"},
    {"PromoBuy", K::Button, "PromoOffer", A::TopLeft, 680, 130, 290, 110, "button"},
    {"PromoCurrency", K::Image, "PromoBuy", A::TopLeft, 14, 30, 50, 50, "icon"},
    {"PromoPrice", K::Label, "PromoBuy", A::TopLeft, 70, 0, 210, 110, "text"},

    {"ShopFeatured", K::Image, "", A::TopLeft, 40, 360, 1000, 260, "panel"},
    {"FeaturedTitle", K::Label, "ShopFeatured", A::TopLeft, 20, 4, 600, 44, "text.small", T::kFeatured},
    {"Featured111", K::Button, "ShopFeatured", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"Featured121", K::Button, "ShopFeatured", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"Featured200", K::Button, "ShopFeatured", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"Featured201", K::Button, "ShopFeatured", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},

    {"ShopBoxes", K::Image, "", A::TopLeft, 40, 640, 1000, 260, "panel"},
    {"BoxesTitle", K::Label, "ShopBoxes", A::TopLeft, 20, 4, 600, 44, "text.small", T::kBoxes},
    {"ShopBoxNormal", K::Button, "ShopBoxes", A::TopLeft, 20, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopBoxGreat", K::Button, "ShopBoxes", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopBoxMega", K::Button, "ShopBoxes", A::TopLeft, 680, 46, kSaleWidth, kSaleHeight, "panel.light"},

    {"ShopBacks", K::Image, "", A::TopLeft, 40, 920, 1000, 260, "panel"},
    {"BacksTitle", K::Label, "ShopBacks", A::TopLeft, 20, 4, 600, 44, "text.small", T::kDeckBacks},
    {"ShopBack03", K::Button, "ShopBacks", A::TopLeft, 20, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopBack04", K::Button, "ShopBacks", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopBoxDeck", K::Button, "ShopBacks", A::TopLeft, 680, 46, kSaleWidth, kSaleHeight, "panel.light"},

    {"ShopCoinPacks", K::Image, "", A::TopLeft, 1080, 0, 1000, 520, "panel"},
    {"CoinPacksTitle", K::Label, "ShopCoinPacks", A::TopLeft, 20, 4, 600, 44, "text.small", T::kCoinPacks},
    {"ShopCoins1", K::Button, "ShopCoinPacks", A::TopLeft, 20, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopCoins2", K::Button, "ShopCoinPacks", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopCoins3", K::Button, "ShopCoinPacks", A::TopLeft, 680, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopCoins4", K::Button, "ShopCoinPacks", A::TopLeft, 20, 290, kSaleWidth, kSaleHeight, "panel.light"},
};

// The parts of one sale, over its button.
const UiRow kSaleRows[] = {
    {"SaleName", K::Label, "", A::Top, 0, 4, 290, 90, "text.dark"},
    {"SaleIcon", K::Image, "", A::Top, 0, 96, 60, 50, "icon"},
    {"SalePriceBar", K::Image, "", A::Top, 0, 148, 260, 54, "button"},
    {"SaleCurrency", K::Image, "SalePriceBar", A::TopLeft, 8, 4, 46, 46, "icon"},
    {"SalePrice", K::Label, "SalePriceBar", A::TopLeft, 60, 0, 190, 54, "text.small"},
};

// A root of its own beside "Shop", not a child of it, so the panel can open while the shop itself
// is not shown.
const UiRow kBuyRows[] = {
    {"ShopBuy", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"ShopBuyShade", K::Image, "ShopBuy", A::Stretch, 0, 0, 0, 0, "shade"},
    {"ShopBuyPanel", K::Image, "ShopBuy", A::Center, 0, 0, 800, 860, "panel"},
    {"ShopBuyName", K::Label, "ShopBuyPanel", A::Top, 0, 30, 620, 80, "title"},
    {"ShopBuyInfo", K::Button, "ShopBuyPanel", A::TopLeft, 700, 30, 70, 70, "button.blue", T::kInfo},
    {"ShopBuyImage", K::Image, "ShopBuyPanel", A::Top, 0, 130, 360, 360, "icon"},
    {"ShopBuyAmount", K::Label, "ShopBuyPanel", A::Top, 0, 510, 400, 70, "title"},
    {"ShopBuyButton", K::Button, "ShopBuyPanel", A::Top, 0, 600, 420, 120, "button"},
    {"ShopBuyCurrency", K::Image, "ShopBuyButton", A::TopLeft, 20, 30, 60, 60, "icon"},
    {"ShopBuyPrice", K::Label, "ShopBuyButton", A::TopLeft, 90, 0, 310, 120, "text"},
    {"ShopBuyClose", K::Button, "ShopBuyPanel", A::Top, 0, 745, 300, 90, "button.red", T::kClose},
};

// The currency icon ends where the amount begins: the 300 wide label centred in 760 starts at 230,
// and the icon spans 170 to 230. Changing the width of one means moving the other.
const UiRow kInfoRows[] = {
    {"ItemInfo", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"ItemInfoShade", K::Image, "ItemInfo", A::Stretch, 0, 0, 0, 0, "shade"},
    {"ItemInfoPanel", K::Image, "ItemInfo", A::Center, 0, 0, 760, 820, "panel"},
    {"ItemInfoName", K::Label, "ItemInfoPanel", A::Top, 0, 30, 680, 80, "title"},
    {"ItemInfoImage", K::Image, "ItemInfoPanel", A::Top, 0, 130, 320, 320, "icon"},
    {"ItemInfoDesc", K::Label, "ItemInfoPanel", A::Top, 0, 470, 680, 140, "text"},
    {"ItemInfoAmount", K::Label, "ItemInfoPanel", A::Top, 0, 620, 300, 70, "title"},
    {"ItemInfoCurrency", K::Image, "ItemInfoPanel", A::TopLeft, 170, 625, 60, 60, "icon"},
    {"ItemInfoClose", K::Button, "ItemInfoPanel", A::Top, 0, 715, 300, 90, "button.red", T::kClose},
};

// Built on a separate parent, so the button that opens the shop does not disappear with the shop's
// own objects.
const UiRow kButtonRows[] = {
    {"OpenShop", K::Button, "", A::Top, -360, 1262, 340, 100, "button.blue", T::kTitle},
};

// What each sale of the page sells: kind, id, amount (scene data).
struct Sale {
    // Must be the id of a button row in kPageRows: MakeSale looks it up there and takes its Button
    // component.
    const char* row;
    Itens kind;
    // Read according to the kind: a character for players, a character plus one for playerSkin, a
    // BackCardEnum value for backDeck, the pack number for coins.
    int id;
    // The 0 of a back is a placeholder that MakeSale replaces, and it stays 0 when there is no
    // catalogue.
    int amount;
};
// Kept apart from kSales because these are left inactive after the build. The order is the order
// of ShoppingView::featured, which is addressed by index, so new entries must not be put in
// between.
const Sale kFeaturedSales[] = {
    {"Featured111", Itens::playerSkin, 111, 1},
    {"Featured121", Itens::playerSkin, 121, 1},
    {"Featured200", Itens::players, 200, 1},
    {"Featured201", Itens::playerSkin, 201, 1},
};
// A back's amount is read from the catalogue: what completes its pieces.
const Sale kSales[] = {
    {"ShopBoxNormal", Itens::boxNormal, 1, 1}, {"ShopBoxGreat", Itens::boxGreat, 1, 1},
    {"ShopBoxMega", Itens::boxMega, 1, 1},     {"ShopBack03", Itens::backDeck, 3, 0},
    {"ShopBack04", Itens::backDeck, 4, 0},     {"ShopBoxDeck", Itens::boxDeck, 1, 1},
    {"ShopCoins1", Itens::coins, 1, 500},      {"ShopCoins2", Itens::coins, 2, 1200},
    {"ShopCoins3", Itens::coins, 3, 3000},     {"ShopCoins4", Itens::coins, 4, 5000},
};

// The tab labels: [0] normal, [1] focused.
const platform::render::TextGradient kTabGradients[2] = {
    platform::render::TextGradient::Horizontal(platform::engine::Color::FromRgb(0xD8E4F0),
                                               platform::engine::Color::FromRgb(0xB0C4D8)),
    platform::render::TextGradient::Horizontal(platform::engine::Color::FromRgb(0xFFE27A),
                                               platform::engine::Color::FromRgb(0xFFB020)),
};
// A fixed path rather than a catalogue entry, so the mascot gets its picture even when no
// definitions are loaded.
const char* const kKingPicture = "Avatars/avatar-1";

// Turns one page row into a working item button: builds the name, icon and price bar over it, adds
// the BuyItemButton and fills its fields, then picks the pictures from the catalogue. The button
// is returned inactive and without its links to the buy panel and the shop; the caller must set
// both before activating it.
BuyItemButton* MakeSale(World& world, const UiLayout& page, const Sale& sale, const Catalogue* catalogue,
                        platform::assets::SpriteLoader& sprites) {
    auto& holder = page.At(sale.row);
    // Every sale builds the same ids, so the parts have to be looked up through this local layout
    // and not through the page's.
    auto parts = UiLayout::Build(world, holder, kSaleRows, ScreenTheme());
    // The parts lie over the button. With raycastTarget off the pointer passes through them and
    // the press lands on the button beneath. The name is walked with Visit, which covers more than
    // the one component looked up by id in the loop below.
    parts.At("SaleName").Visit([](GameObject& part) {
        if (auto* graphic = part.GetComponent<ui::Graphic>()) graphic->raycastTarget = false;
    });
    // The currency icon and the price are children of the price bar, yet each needs its own entry:
    // the loop changes just the graphic on the named object.
    for (const char* id : {"SaleIcon", "SalePriceBar", "SaleCurrency", "SalePrice"})
        if (auto* graphic = parts.At(id).GetComponent<ui::Graphic>()) graphic->raycastTarget = false;
    // The shop above is inactive during the build anyway, so this flag matters later: when Build
    // activates the shop, a sale that was not switched on by itself stays hidden. That is what
    // keeps the four featured sales from all appearing in the same place.
    holder.SetActive(false);
    auto* button = holder.AddComponent<BuyItemButton>();
    button->itemEnum = sale.kind;
    button->itemID = sale.id;
    button->amount = sale.amount;
    button->_PriceText = parts.Get<ui::Label>("SalePrice");
    button->_ItemNameText = parts.Get<ui::Label>("SaleName");
    // Taken from the holder, not from the built parts: the whole sale is the button.
    button->_ClickButton = holder.GetComponent<ui::Button>();
    // Held as an object rather than an image so that it can be switched off, as happens once the
    // item is owned and the price gives way to text.
    button->iconCurrency = parts.Find("SaleCurrency");
    // Without a catalogue the sale still gets its kind, id and table amount, but no pictures and
    // no name for a back.
    if (catalogue) {
        TrophyRoadView::SetPicture(parts.Get<ui::Image>("SaleCurrency"),
                                   CurrencyPicture(*catalogue, ShopRules::GetItemCurrency(sale.kind)),
                                   FallbackOf(ShopRules::GetItemCurrency(sale.kind)), &sprites);
        // The picture of the kind as a whole. It stands for boxes, where the id makes no
        // difference; the branches below replace it where the id selects a particular picture.
        std::string picture = catalogue->itens.GetValue(sale.kind).Sprite;
        if (sale.kind == Itens::backDeck) {
            const auto back = catalogue->backDeckService.GetValue(static_cast<BackCardEnum>(sale.id));
            picture = back.Image;
            // Read from the same record as the picture, so the amount sold follows the catalogue
            // when the number of pieces changes.
            button->amount = back.ToUnlock;
            if (auto* name = button->_ItemNameText.Get()) name->setText(back.Name);
        } else if (sale.kind == Itens::playerSkin) {
            // A skin's id is its character's id plus one, and its picture is the second in the
            // character's list: 201 gives 201 - 1 = 200, entry 1.
            picture =
                EntryOrEmpty(catalogue->players.GetValue(static_cast<RadivuririEnum>(sale.id - 1)).Sprite, 1);
        } else if (sale.kind == Itens::players) {
            // Here the id is the character itself and the first picture is used: 200 gives entry 0
            // of character 200.
            picture =
                EntryOrEmpty(catalogue->players.GetValue(static_cast<RadivuririEnum>(sale.id)).Sprite, 0);
        } else if (sale.kind == Itens::coins) {
            // The pack number goes along as well, 1 to 4, so the picture can differ by pack. This
            // is what is sold; the price's currency was set above.
            picture = CurrencyPicture(*catalogue, CurrenciesEnum::Coins, sale.id);
        }
        TrophyRoadView::SetPicture(parts.Get<ui::Image>("SaleIcon"), picture, FallbackOf(sale.kind),
                                   &sprites);
    }
    return button;
}

}  // namespace

// The tables sit in the unnamed namespace above, and these accessors are the way to them from
// outside. Each returns a view, not a copy.
std::span<const UiRow> ShoppingView::ScreenRows() {
    return kScreenRows;
}
std::span<const UiRow> ShoppingView::PageRows() {
    return kPageRows;
}
std::span<const UiRow> ShoppingView::BuyRows() {
    return kBuyRows;
}
std::span<const UiRow> ShoppingView::InfoRows() {
    return kInfoRows;
}
std::span<const UiRow> ShoppingView::ButtonRows() {
    return kButtonRows;
}

// Builds in three stages. First the layouts are created and their roots switched off; then the
// components are added and linked to each other and to their widgets; last the roots are switched
// on again. The shop comes first because the buy panel, the daily offer and the item buttons all
// keep a pointer to it, and the buy panel comes before the buttons that open it. Code that adds a
// field to one of these views should set it before the final activation.
ShoppingView::Built ShoppingView::Build(World& world, GameObject& content, GameObject& buttonParent,
                                        GameObject& infoParent) {
    // May be null, which is why each use below is guarded. The screen is then still built, with
    // the pictures that need definitions left out.
    const Catalogue* catalogue = Definitions();
    auto buttons = UiLayout::Build(world, buttonParent, kButtonRows, ScreenTheme());
    auto layout = UiLayout::Build(world, content, kScreenRows, ScreenTheme());
    auto buyLayout = UiLayout::Build(world, content, kBuyRows, ScreenTheme());
    auto infoLayout = UiLayout::Build(world, infoParent, kInfoRows, ScreenTheme());
    // The three roots are used without a null check, so these ids must exist in their tables.
    auto* object = layout.Find("Shop");
    auto* buyObject = buyLayout.Find("ShopBuy");
    auto* infoObject = infoLayout.Find("ItemInfo");
    // Built inactive, so the views wake with their fields set.
    object->SetActive(false);
    buyObject->SetActive(false);
    infoObject->SetActive(false);
    auto* shop = object->AddComponent<ShoppingView>();
    // One loader, owned by the shop component, serves every picture set during this build, the
    // sale buttons' included.
    auto& sprites = shop->sprites;

    // The scrolled page.
    auto& viewport = layout.At("ShopView");
    // The page is twice as wide as the view, 2160 against 1080; without the mask the resources
    // half would be drawn past the view's edge.
    viewport.AddComponent<ui::RectMask2D>();
    auto* page = world.CreateGameObject("ShopPage", &viewport)->AddComponent<ui::RectTransform>();
    // {0, 1} is the top left corner, so the page starts flush with the view and the offers half
    // shows first. The rest hangs over on the right: 2160 - 1080 = 1080, exactly one tab's width
    // to scroll.
    page->Configure({0, 1}, {0, 1}, {0, 1}, {}, {kPageWidth, kPageHeight});
    auto* scroll = viewport.AddComponent<ui::ScrollRect>();
    scroll->content = page;
    // Page and view are both 1200 high, so there is nothing to scroll vertically.
    scroll->vertical = false;
    // Clamped stops a drag at the page's ends, so neither half can be pulled beyond its edge.
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    // Built on the page, not the view, so rows with an empty parent scroll along with it.
    auto pageLayout = UiLayout::Build(world, page->gameObject(), kPageRows, ScreenTheme());

    auto* buy = buyObject->AddComponent<BuyItemView>();
    // All three roots are active once the build ends, so staying out of sight until opened rests
    // on this group and not on the active flag.
    buy->_canvas = UiLayout::HiddenGroup(*buyObject);
    buy->_CloseButtons = {buyLayout.Get<ui::Button>("ShopBuyClose")};
    buy->_BuyButton = buyLayout.Get<ui::Button>("ShopBuyButton");
    buy->_InfoButton = buyLayout.Get<ui::Button>("ShopBuyInfo");
    buy->_PriceText = buyLayout.Get<ui::Label>("ShopBuyPrice");
    buy->_ItemNameText = buyLayout.Get<ui::Label>("ShopBuyName");
    buy->_AmountText = buyLayout.Get<ui::Label>("ShopBuyAmount");
    buy->_ItemImage = buyLayout.Get<ui::Image>("ShopBuyImage");
    buy->_CurrencyImage = buyLayout.Get<ui::Image>("ShopBuyCurrency");

    auto* info = infoObject->AddComponent<ItemInfo>();
    info->_canvas = UiLayout::HiddenGroup(*infoObject);
    info->_CloseButtons = {infoLayout.Get<ui::Button>("ItemInfoClose")};
    info->imgItem = infoLayout.Get<ui::Image>("ItemInfoImage");
    info->txtItemAmount = infoLayout.Get<ui::Label>("ItemInfoAmount");
    info->txtItemName = infoLayout.Get<ui::Label>("ItemInfoName");
    info->txtItemDesc = infoLayout.Get<ui::Label>("ItemInfoDesc");
    // The same object is kept twice: here to switch the icon on and off, and below as the image
    // that receives the picture.
    info->panelCurrency = infoLayout.Find("ItemInfoCurrency");
    info->imgCurrency = infoLayout.Get<ui::Image>("ItemInfoCurrency");

    shop->_canvas = UiLayout::HiddenGroup(*object);
    shop->_CloseButtons = {layout.Get<ui::Button>("ShopClose")};
    // Comes from the `buttons` layout, which is a separate tree; the id is not found in `layout`.
    shop->_OpenButtons = {buttons.Get<ui::Button>("OpenShop")};
    shop->_OffersButton = layout.Get<ui::Button>("ShopOffersTab");
    shop->_ResourcesButton = layout.Get<ui::Button>("ShopResourcesTab");
    shop->objFocus = layout.Find("ShopFocus");
    // The order fixes the index of each label, offers then resources. The label is the button's
    // child named "Text" and is used unchecked, so a tab has to be a row kind that creates one.
    for (const char* tab : {"ShopOffersTab", "ShopResourcesTab"})
        shop->bottonsTapText.push_back(layout.At(tab).FindChild("Text")->GetComponent<ui::Label>());
    shop->bottonsTapColor = {kTabGradients[0], kTabGradients[1]};
    shop->content = page;
    shop->_scrollEvent = scroll;
    shop->_kingBaloonText = layout.Get<ui::Label>("ShopKingText");
    shop->coinsText = layout.Get<ui::Label>("ShopCoinsValue");
    shop->beansText = layout.Get<ui::Label>("ShopBeansValue");
    buy->shoppingView = shop;
    TrophyRoadView::SetPicture(layout.Get<ui::Image>("ShopKing"), kKingPicture, "", &sprites);
    if (catalogue) {
        TrophyRoadView::SetPicture(layout.Get<ui::Image>("ShopCoinsIcon"),
                                   CurrencyPicture(*catalogue, CurrenciesEnum::Coins), "Icons/coin",
                                   &sprites);
        TrophyRoadView::SetPicture(layout.Get<ui::Image>("ShopBeansIcon"),
                                   CurrencyPicture(*catalogue, CurrenciesEnum::Beans), "Icons/bean",
                                   &sprites);
    }

    // Placed on PromoOffer rather than on ShopDaily: when the offer is bought and its object
    // hidden, the panel and its title remain.
    auto* offer = pageLayout.At("PromoOffer").AddComponent<DailyOfferButton>();
    offer->_objRedLine = pageLayout.Find("PromoRedLine");
    offer->_iconImage = pageLayout.Get<ui::Image>("PromoIcon");
    offer->_currencyImage = pageLayout.Get<ui::Image>("PromoCurrency");
    offer->_realCurrencyImage = pageLayout.Get<ui::Image>("PromoRealCurrency");
    offer->_OpenButton = pageLayout.Get<ui::Button>("PromoBuy");
    // The price that is charged. _realPriceText, next, is the one with the red line through it.
    offer->_priceText = pageLayout.Get<ui::Label>("PromoPrice");
    offer->_realPriceText = pageLayout.Get<ui::Label>("PromoRealPrice");
    offer->_nameText = pageLayout.Get<ui::Label>("PromoName");
    offer->_amountText = pageLayout.Get<ui::Label>("PromoAmount");
    offer->_timerText = pageLayout.Get<ui::Label>("PromoTimer");
    offer->shoppingView = shop;
    offer->buyItemView = buy;
    shop->offerButton = offer;

    // Finishes what MakeSale leaves open and enters the button in the shop's list. Both loops go
    // through it, so `buttons` holds the featured sales first and then the rest.
    auto wire = [&](const Sale& sale) {
        auto* button = MakeSale(world, pageLayout, sale, catalogue, sprites);
        button->buyItemView = buy;
        button->shoppingView = shop;
        shop->buttons.push_back(button);
        return button;
    };
    for (const auto& sale : kFeaturedSales) shop->featured.push_back(wire(sale));
    // Activated after wire has returned, when the links to the shop and the buy panel are in
    // place.
    for (const auto& sale : kSales) wire(sale)->gameObject().SetActive(true);

    // The coins fly to the shop's own balance.
    auto* fly = object->AddComponent<progression::MoveTowardController>();
    // The target is the icon and the counter is the label beside it, both from the shop's screen,
    // so this belongs to the open shop rather than to the top bar.
    fly->endPos = layout.At("ShopCoinsIcon").GetComponent<ui::RectTransform>();
    fly->_textValue = layout.Get<ui::Label>("ShopCoinsValue");
    fly->itemSprite = sprites.Load("Icons/coin");
    // Given to the buy panel because that is where a purchase of coins completes.
    buy->moveTowardsGold = fly;

    // From here the views may wake, so everything they refer to must have been set above.
    object->SetActive(true);
    buyObject->SetActive(true);
    infoObject->SetActive(true);
    // A popup that already had a place (another screen's) keeps it.
    return {shop, buy, ItemInfo::Instance()};
}
