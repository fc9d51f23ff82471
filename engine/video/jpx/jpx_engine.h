#pragma once
// The binary interface of the picture-edit engine module "QzJpx": shared by
// the program and any module that serves it. The module exports
// "CreateEngine"(flags 0, engine out) and optionally "CanUnloadNow". Every
// call passes the item handle of four 32-bit words by value and answers an
// HRESULT (negative: failure).

#include <cstdint>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/unknown.h"

struct IQZVideoFrame;

struct JpxItemHandle {
    uint32_t words[4] = {0, 0, 0, 0};
    bool IsZero() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
};

// A typed parameter exchanged with slot 7: size of this record, the buffer's
// size in bytes, the type code, two zero words and the buffer. The pointer is
// pointer-sized, so the record is 24 bytes on 32-bit builds and 32 on 64-bit.
struct JpxParameterRecord {
    uint32_t size = sizeof(JpxParameterRecord);
    uint32_t bufferSize = 0;
    uint32_t type = 0;
    uint32_t zero[2] = {0, 0};
    void* buffer = nullptr;
};

inline constexpr uint32_t kJpxTypeBinary = 8;
inline constexpr uint32_t kJpxTypeText = 7;
inline constexpr uint32_t kJpxTypeDouble = 6;
inline constexpr uint32_t kJpxTypeRect = 5;
inline constexpr uint32_t kJpxTypeFileName = 1;
inline constexpr uint32_t kJpxTypeBytes = 2;

// Frames for the engine's output: the program's default frame pool.
struct IJpxFramePool {
    // A 24-bit frame of the size with one reference, or null.
    virtual IQZVideoFrame* AllocFrame(int32_t width, int32_t height) = 0;

protected:
    ~IJpxFramePool() = default;
};

// Slots 3 to 12 after QueryInterface, AddRef and Release, in this order.
struct IJpxEngine : IUnknown {
    virtual HRESULT CreateItem(JpxItemHandle parent, JpxItemHandle* out, const GUID& itemClass, uint32_t zero,
                               HRESULT* result) = 0;
    virtual HRESULT CloseItem(JpxItemHandle item, uint32_t zero) = 0;
    virtual HRESULT GetOption(JpxItemHandle item, const GUID& group, const GUID& option, uint32_t zero1,
                              uint32_t zero2, uint32_t* value) = 0;
    virtual HRESULT SetOption(JpxItemHandle item, const GUID& group, const GUID& option, uint32_t zero1,
                              uint32_t zero2, uint32_t value) = 0;
    virtual HRESULT ExchangeParameter(JpxItemHandle item, const GUID& group, const GUID& property, uint32_t two,
                                      uint32_t zero, JpxParameterRecord* record) = 0;
    virtual HRESULT SetSourceFrame(JpxItemHandle item, uint32_t zero, const GUID& itemClass, IQZVideoFrame* frame) = 0;
    virtual HRESULT ExchangeProperty(JpxItemHandle item, const GUID& property, uint32_t type, void** buffer,
                                     uint32_t* size) = 0;
    virtual HRESULT SetFramePool(JpxItemHandle item, IJpxFramePool* pool, uint32_t zero) = 0;
    virtual HRESULT Process(JpxItemHandle item, uint32_t zero, const GUID& itemClass) = 0;
    virtual HRESULT TakeFrame(JpxItemHandle item, uint32_t zero, IQZVideoFrame** out) = 0;

protected:
    ~IJpxEngine() = default;
};

using JpxCreateEngineFn = HRESULT (*)(uint32_t flags, IJpxEngine** engine);
using JpxCanUnloadNowFn = HRESULT (*)();

// {3FEEE0EF-12FF-4837-948C-479110D0DD7E} the file item
inline constexpr GUID kJpxClassFileItem = {0x3FEEE0EF, 0x12FF, 0x4837, {0x94, 0x8C, 0x47, 0x91, 0x10, 0xD0, 0xDD, 0x7E}};
// {3AC72F45-91A4-4079-A30D-47B3293EBAFC}
inline constexpr GUID kJpxPropertyFileName = {0x3AC72F45, 0x91A4, 0x4079, {0xA3, 0x0D, 0x47, 0xB3, 0x29, 0x3E, 0xBA, 0xFC}};
// {7E683550-F7B3-4F52-BBD5-D8AEC0D329B1} picture group
inline constexpr GUID kJpxGroupPicture = {0x7E683550, 0xF7B3, 0x4F52, {0xBB, 0xD5, 0xD8, 0xAE, 0xC0, 0xD3, 0x29, 0xB1}};
// {891CE262-AFE3-47A7-AD6F-1B3DE9D6E799}
inline constexpr GUID kJpxOptionD = {0x891CE262, 0xAFE3, 0x47A7, {0xAD, 0x6F, 0x1B, 0x3D, 0xE9, 0xD6, 0xE7, 0x99}};
// {BD36D21C-62BE-47E8-943D-AF8B59E8CDE3} annotations group
inline constexpr GUID kJpxGroupAnnotations = {0xBD36D21C, 0x62BE, 0x47E8, {0x94, 0x3D, 0xAF, 0x8B, 0x59, 0xE8, 0xCD, 0xE3}};
// {19F5BC71-8CF8-4041-AA2C-C84719CE4D18}
inline constexpr GUID kJpxOptionF = {0x19F5BC71, 0x8CF8, 0x4041, {0xAA, 0x2C, 0xC8, 0x47, 0x19, 0xCE, 0x4D, 0x18}};
// {17D9771C-F032-40ED-BAF1-FB8A33434D6F}
inline constexpr GUID kJpxPropertyPictureSize = {0x17D9771C, 0xF032, 0x40ED, {0xBA, 0xF1, 0xFB, 0x8A, 0x33, 0x43, 0x4D, 0x6F}};
// {11D36015-E708-404D-807A-62D7BD5D463D}
inline constexpr GUID kJpxPropertyHasEdits = {0x11D36015, 0xE708, 0x404D, {0x80, 0x7A, 0x62, 0xD7, 0xBD, 0x5D, 0x46, 0x3D}};
// {8346204B-5BCD-4A5D-8F0B-6696D08D8DEF}
inline constexpr GUID kJpxPropertyCaptionFormat = {0x8346204B, 0x5BCD, 0x4A5D, {0x8F, 0x0B, 0x66, 0x96, 0xD0, 0x8D, 0x8D, 0xEF}};
// {83F85503-280F-4CF5-9A93-8BCC011E0B85}
inline constexpr GUID kJpxPropertyCaptionText = {0x83F85503, 0x280F, 0x4CF5, {0x9A, 0x93, 0x8B, 0xCC, 0x01, 0x1E, 0x0B, 0x85}};
// {16D5044C-3E8B-4466-A680-0E28BCCD4A4B}
inline constexpr GUID kJpxPropertyCaptionBox = {0x16D5044C, 0x3E8B, 0x4466, {0xA6, 0x80, 0x0E, 0x28, 0xBC, 0xCD, 0x4A, 0x4B}};
// {25C37F4F-879C-4C86-A813-F30362EB28A0}
inline constexpr GUID kJpxPropertyRotation = {0x25C37F4F, 0x879C, 0x4C86, {0xA8, 0x13, 0xF3, 0x03, 0x62, 0xEB, 0x28, 0xA0}};
// {B9031DEF-0141-448A-B59E-C81D6D12CE5D}
inline constexpr GUID kJpxPropertyCropRect = {0xB9031DEF, 0x0141, 0x448A, {0xB5, 0x9E, 0xC8, 0x1D, 0x6D, 0x12, 0xCE, 0x5D}};
