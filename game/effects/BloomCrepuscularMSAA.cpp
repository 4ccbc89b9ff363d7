#include "game/effects/BloomCrepuscularMSAA.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/math/ColorUtil.h"
#include "engine/render/DeviceProfile.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Shader.h"
#include "game/effects/RenderPathLinks.h"

TARNEL_REGISTER(BloomCrepuscularMSAA, engine::Behaviour) {
    t.Field("_Crepuscular", &BloomCrepuscularMSAA::_Crepuscular)
        .Field("_crepuscularMaterial", &BloomCrepuscularMSAA::_crepuscularMaterial)
        .Field("_crepuscularLight", &BloomCrepuscularMSAA::_crepuscularLight)
        .Field("_MSAA", &BloomCrepuscularMSAA::_MSAA)
        .Field("_MSAAValue", &BloomCrepuscularMSAA::_MSAAValue)
        .Field("_Bloom", &BloomCrepuscularMSAA::_Bloom)
        .Field("RenderTextureResolutoinFactor", &BloomCrepuscularMSAA::RenderTextureResolutoinFactor)
        .Field("Intensity", &BloomCrepuscularMSAA::Intensity)
        .Field("_bloomMaterial", &BloomCrepuscularMSAA::_bloomMaterial);
    t.Method("SetBloom", &BloomCrepuscularMSAA::SetBloom)
        .Method("SetCrepuscular", &BloomCrepuscularMSAA::SetCrepuscular);
}

float BloomCrepuscularMSAA::Threshold = 1.3f;

namespace {

using engine::RenderTexture;

glm::ivec2 ScreenSize() {
    engine::GraphicsDevice* device = engine::GraphicsDevice::Current();
    return device ? device->DefaultFramebufferSize() : glm::ivec2(0);
}

std::shared_ptr<RenderTexture> LevelBelow(const RenderTexture& above) {
    // Never below one pixel, also on a screen far wider than high.
    return RenderTexture::GetTemporary(std::max(1, above.Width() / 2), std::max(1, above.Height() / 2), 0,
                                       above.Format());
}

void Release(std::shared_ptr<RenderTexture>& texture) {
    if (texture) RenderTexture::ReleaseTemporary(texture);
    texture.reset();
}

} // namespace

void BloomCrepuscularMSAA::Awake() {
    if (!_crepuscularMaterial && engine::GraphicsDevice::Current())
        if (auto shader = engine::Shader::Find(kLightShaftShader))
            _crepuscularMaterial = std::make_shared<engine::Material>(std::move(shader));
    if (_crepuscularMaterial)
        m_crepuscularMaterial = std::make_shared<engine::Material>(*_crepuscularMaterial);
    if (!_bloomMaterial) {
        if (auto shader = engine::Shader::Find(kBloomShader))
            _bloomMaterial = std::make_shared<engine::Material>(std::move(shader));
        else
            engine::Log::Error(std::string("Can't find shader ") + kBloomShader);
    }
}

bool BloomCrepuscularMSAA::Measure(int screenWidth, int screenHeight, float factor, ChainSize& size) {
    size.height = static_cast<int>(factor * static_cast<float>(screenHeight / 2));
    size.width = static_cast<int>(factor * static_cast<float>(screenWidth / 2));
    // Below two pixels the first halving would be empty (and the logarithm of 0 undefined).
    if (size.height < 2 || size.width < 2) return false;
    const float a = std::log2(static_cast<float>(size.height)) - 1;
    const int b = static_cast<int>(a);
    size.iterations = std::clamp(b, 1, kMaxIterations);
    size.sampleScale = (a + 0.5f - static_cast<float>(b)) * 0.5f;
    return true;
}

engine::RenderTextureFormat BloomCrepuscularMSAA::SupportedHdrFormat() const {
    if (Intensity <= 0) return engine::RenderTextureFormat::RGBA8;
    return RenderTexture::SupportsFormat(engine::RenderTextureFormat::R11G11B10F)
               ? engine::RenderTextureFormat::R11G11B10F
               : engine::RenderTextureFormat::RGBA16F;
}

void BloomCrepuscularMSAA::SetMSAA(bool state, int value) {
    _MSAA = state;
    _MSAAValue = value;
}

engine::Camera* BloomCrepuscularMSAA::ActiveCamera() const {
    // Without a game shell the camera this path sits on renders the view.
    return RenderPathLinks::activeCamera ? RenderPathLinks::activeCamera() : GetComponent<engine::Camera>();
}

void BloomCrepuscularMSAA::OnPreRender() {
    Release(m_Source);
    const glm::ivec2 screen = ScreenSize();
    m_Source =
        RenderTexture::GetTemporary(screen.x, screen.y, 24, SupportedHdrFormat(), _MSAA ? _MSAAValue : 1);
    if (engine::Camera* camera = ActiveCamera()) camera->targetTexture = m_Source;
}

void BloomCrepuscularMSAA::OnPostRender() {
    if (!m_Source) return;
    engine::ProfileSection timed("bloom");
    engine::Camera* camera = ActiveCamera();
    const glm::ivec2 screen = ScreenSize();
    ChainSize size;
    // Without the bloom shader, or on a screen too small for the chain, the scene goes out unbloomed.
    if (_Bloom && _bloomMaterial && _bloomMaterial->GetShader() &&
        Measure(screen.x, screen.y, RenderTextureResolutoinFactor, size))
        RenderBloom(camera, size);
    else
        CopyToScreen(camera);
    Release(m_Source);
}

void BloomCrepuscularMSAA::CopyToScreen(engine::Camera* camera) {
    if (camera) camera->targetTexture = nullptr;
    if (auto* device = engine::GraphicsDevice::Current()) device->Blit(m_Source.get(), nullptr);
}

void BloomCrepuscularMSAA::RenderBloom(engine::Camera* camera, const ChainSize& size) {
    engine::GraphicsDevice* device = engine::GraphicsDevice::Current();
    if (!device) return;
    engine::Material& bloom = *_bloomMaterial;
    bloom.SetFloat("_Threshold", engine::GammaToLinear(engine::Color(Threshold, Threshold, Threshold)).r);
    bloom.SetFloat("_SampleScale", size.sampleScale);
    bloom.SetFloat("_Intensity", std::max(0.0f, Intensity));

    auto prefiltered =
        RenderTexture::GetTemporary(size.width, size.height, 0, engine::RenderTextureFormat::RGBA8);
    {
        // Reading the multisampled scene resolves it first.
        engine::ProfileSection timed("bloom prefilter");
        device->Blit(m_Source.get(), prefiltered.get(), &bloom, 0);
    }

    std::optional<engine::ProfileSection> levels;
    levels.emplace("bloom levels");
    RenderTexture* last = prefiltered.get();
    const int n = size.iterations;
    for (int i = 0; i < n; ++i) {
        m_blurBuffer1[i] = LevelBelow(*last);
        device->Blit(last, m_blurBuffer1[i].get(), &bloom, 1);
        last = m_blurBuffer1[i].get();
    }
    for (int i = n - 2; i >= 0; --i) {
        const RenderTexture& down = *m_blurBuffer1[i];
        bloom.SetTexture("_BaseTex", m_blurBuffer1[i]);
        m_blurBuffer2[i] = RenderTexture::GetTemporary(down.Width(), down.Height(), 0, down.Format());
        device->Blit(last, m_blurBuffer2[i].get(), &bloom, 2);
        last = m_blurBuffer2[i].get();
    }
    auto filtered = RenderTexture::GetTemporary(last->Width(), last->Height(), 0, last->Format());
    device->Blit(last, filtered.get(), &bloom, 3);
    levels.reset();

    bloom.SetTexture("_BaseTex", m_Source);
    if (_Crepuscular && camera && m_crepuscularMaterial &&
        m_crepuscularMaterial->PassCount() > kShaftsAlonePass && bloom.PassCount() > kScaledCompositePass &&
        AimShafts(camera)) {
        // The shafts are a long smear of the composed image, so they are drawn at a quarter of the
        // screen from a composite of that size and added to the full-size composite on the way out.
        // The composite never reaches full brightness, so the small one fits 8 bits a channel: as
        // fine as packed floats where it is bright, and far quicker for the smear's many reads in
        // software. The faint shafts keep the scene's format, so that they fade without steps.
        auto composed = RenderTexture::GetTemporary(std::max(1, m_Source->Width() / kShaftDivisor),
                                                    std::max(1, m_Source->Height() / kShaftDivisor), 0,
                                                    engine::RenderTextureFormat::RGBA8);
        device->Blit(filtered.get(), composed.get(), &bloom, kScaledCompositePass);
        auto shafts =
            RenderTexture::GetTemporary(composed->Width(), composed->Height(), 0, m_Source->Format());
        {
            engine::ProfileSection timedShafts("light shafts");
            LightShaft(composed.get(), shafts.get());
        }
        bloom.SetTexture("_ShaftTex", shafts);
        device->Blit(filtered.get(), nullptr, &bloom, 5);
        bloom.SetTexture("_ShaftTex", nullptr);
        Release(shafts);
        Release(composed);
    } else {
        device->Blit(filtered.get(), nullptr, &bloom, 4);
    }
    bloom.SetTexture("_BaseTex", nullptr);

    if (camera) camera->targetTexture = nullptr;
    for (auto& level : m_blurBuffer1)
        Release(level);
    for (auto& level : m_blurBuffer2)
        Release(level);
    Release(filtered);
    Release(prefiltered);
}

bool BloomCrepuscularMSAA::AimShafts(engine::Camera* camera) {
    // Without a light the material's own light position stands.
    if (!_crepuscularLight) return true;
    // A point one unit from the camera, against the light.
    const engine::Vector3 toward = transform()->position() - _crepuscularLight->forward();
    const glm::vec3 point = camera->WorldToViewportPoint(toward);
    m_crepuscularMaterial->SetVector("_LightPos", glm::vec4(point, 0));
    // The shader draws no shafts at all from a point on or behind the camera's plane.
    return point.z > 0;
}

void BloomCrepuscularMSAA::LightShaft(RenderTexture* source, RenderTexture* shafts) {
    engine::GraphicsDevice::Current()->Blit(source, shafts, m_crepuscularMaterial.get(), kShaftsAlonePass);
}
