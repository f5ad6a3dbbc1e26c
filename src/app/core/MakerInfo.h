#pragma once
// The maker's and the product's addresses, used by the Help menu, the
// application toolbar and the About box. They are kept in one place so that
// they change together.
//
// These are not yet the maker's published addresses: they lie in the
// reserved ".example" domain, so nothing reaches a stranger's site until the
// real ones are filled in here.

inline constexpr char ProductName[] = "Orvelle";
inline constexpr char ProductVersion[] = "3.1.0";
inline constexpr char MakerName[] = "Trel";

inline constexpr char MakerWebSite[] = "https://www.trel.example/";
inline constexpr char MakerProductsPage[] = "https://www.trel.example/products/";
inline constexpr char ProductPage[] = "https://www.trel.example/orvelle/";
inline constexpr char BrowserSupportPage[] = "https://www.trel.example/orvelle/browser-support/";
inline constexpr char SupportEmail[] = "support@trel.example";
inline constexpr char DirectSupportEmail[] = "orvelle@trel.example";
